/*
 * Turns one scene into the flat instance list the renderer draws. Each gather() first settles the
 * look table, then walks the active objects with an explicit stack, updates one track per visual
 * and hands instances to emit(), which files them by shadow group and shape or as transparent.
 * Bursts and their particles come after the walk, since they need the setters and emitters it
 * collected. Last, the groups are joined into one array with the transparent shapes behind them,
 * sorted by distance. Tracks, particles and table entries last from one call to the next, so each
 * call depends on the one before it.
 */
#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble {

namespace {

const Look kPlainLook;

// A name that is neither "sphere" nor "quad", the empty one included, is drawn as a box.
int shapeOf(const std::string& name) {
    if (name == "sphere") return kDrawSphere;
    if (name == "quad") return kDrawQuad;
    return kDrawBox;
}

// A small repeatable pseudo-random number in [0, 1) from an integer.
float hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Only 24 bits are kept because a float holds those exactly; the largest result is then just
    // below 1 and cannot round up to it.
    return float(x & 0xffffff) / float(0x1000000);
}

// A turn in degrees as a direction, exact for quarter turns.
void direction(float degrees, float* out) {
    float quarters = degrees / 90;
    if (quarters == std::floor(quarters)) {
        static constexpr float kQuarter[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // The second modulo brings negative turns into range: -90 degrees is -1 quarter, -1 % 4 +
        // 4 is 3, which picks {0, -1}.
        int q = ((int(quarters) % 4) + 4) % 4;
        out[0] = kQuarter[q][0];
        out[1] = kQuarter[q][1];
        return;
    }
    double a = double(degrees) * 3.14159265358979323846 / 180;
    out[0] = float(std::cos(a));
    out[1] = float(std::sin(a));
}

}  // namespace

// An empty box on either side changes nothing, because its lo is huge and its hi hugely negative.
void DrawBounds::add(const DrawBounds& b) {
    lo = {std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y), std::min(lo.z, b.lo.z)};
    hi = {std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y), std::max(hi.z, b.hi.z)};
}

int DrawList::addSurface(const Surface& s) {
    // Row 0 stands for a plain surface, so a surface that needs no row and one that no longer fits
    // the table both fall back to it.
    if (s.plain() || int(surfaces_.size()) >= kSurfaceRows) return 0;
    SurfaceRow row{};
    row.surface[0] = s.stripes;
    row.surface[1] = s.stripeShade;
    row.surface[2] = s.glowEdge;
    for (int k = 0; k < Decal::kShapes; ++k) {
        const DecalShape& d = s.decal.shapes[k];
        row.shapes[k][0] = float(int(d.kind));
        row.shapes[k][1] = d.halfX;
        row.shapes[k][2] = d.halfZ;
        row.shapes[k][3] = d.line;
        direction(d.turn, row.turns + 2 * k);
    }
    surfaces_.push_back(row);
    return int(surfaces_.size()) - 1;
}

void DrawList::useLooks(const LookTable* looks) {
    // Tables are compared by address. The test on surfaces_ lets the very first call through even
    // with no looks, so that row 0 exists.
    if (looks == looks_ && !surfaces_.empty()) return;
    looks_ = looks;
    // Clearing entries_ leaves the tracks with pointers to destroyed entries. The new version
    // makes gather() look each one up again before using it, and tells the renderer to upload the
    // rows.
    ++surfacesVersion_;
    entries_.clear();
    surfaces_.assign(1, SurfaceRow{});
    if (!looks) return;
    for (const auto& [name, look] : looks->all()) {
        Entry& e = entries_[name];
        e.name = name;
        e.look = &look;
        e.surface = addSurface(look.surface);
        for (const LookPart& part : look.parts) e.partSurfaces.push_back(addSurface(part.surface));
    }
    // A second pass, because the look named by `by` may come later in the table than the look that
    // names it.
    for (const auto& [name, look] : looks->all())
        if (!look.confetti.by.empty() && look.confetti.count > 0)
            if (auto it = entries_.find(look.confetti.by); it != entries_.end()) it->second.setsOff = true;
}

void DrawList::emit(const DrawInstance& in, int shape, bool moving, float eyeDistance, bool castsShadow, bool decal) {
    // Transparent shapes leave here, before the groups and the bounds, so they cast no shadow and
    // do not stretch the shadow maps.
    if (in.color[3] < 0.999f) {
        transparent_.push_back({in, shape, eyeDistance});
        return;
    }
    decal = decal && shape == kDrawBox;
    int group = !castsShadow ? kNoShadowGroup
                : moving     ? (decal ? kMovingDecalGroup : kMovingGroup)
                             : (decal ? kStillDecalGroup : kStillGroup);
    scratch_[group][shape].push_back(in);
    if (!castsShadow) return;
    // The world box of the instance, for fitting the shadow maps.
    const float* m = in.model;
    DrawBounds b;
    for (int k = 0; k < 3; ++k) {
        // Half the extent along one world axis is half the sum of the three model columns'
        // absolute parts on it. A 2 x 1 x 1 box turned 45 degrees about y has 0.5 * (1.414 + 0 +
        // 0.707), about 1.06, in x.
        float half = 0.5f * (std::fabs(m[k]) + std::fabs(m[4 + k]) + std::fabs(m[8 + k]));
        (&b.lo.x)[k] = m[12 + k] - half;
        (&b.hi.x)[k] = m[12 + k] + half;
    }
    (moving ? movingBounds_ : stillBounds_).add(b);
}

void DrawList::burst(const Confetti& b, Vec3 at, double time) {
    // With no colours there is nothing to pick, and the modulo below would divide by zero.
    if (b.colors.empty()) return;
    for (int i = 0; i < b.count; ++i) {
        const auto n = std::uint32_t(i);
        // The draws depend on the particle's index alone, so a burst repeats exactly. The offsets
        // 1, 2 and 3 give angle, rise and spread separate numbers.
        float a = 6.2832f * hash01(n * 3 + 1), up = b.rise + b.riseSpread * hash01(n * 3 + 2),
              out = b.out + b.outSpread * hash01(n * 3 + 3);
        particles_.push_back({at + Vec3{0, b.lift, 0}, {out * std::cos(a), up, out * std::sin(a)},
                              b.colors[std::size_t(i) % b.colors.size()], time, 360 * hash01(n + 99), b.seconds,
                              b.size, b.fall, b.glow});
    }
}

void DrawList::gather(const Scene& scene, double time, Vec3 eye) {
    useLooks(scene.looks());
    for (auto& group : scratch_)
        for (auto& s : group) s.clear();
    transparent_.clear();
    stillBounds_ = movingBounds_ = {};
    emitters_.clear();
    setters_.clear();
    // Numbers this call; a track whose `seen` is one less was drawn in the previous one.
    ++gathered_;
    // The player asked for less motion: shapes appear in place, and no confetti flies.
    const bool calm = scene.reducedMotion();

    // World poses are accumulated down the tree, as GameObject computes them,
    // without walking up the parent chain for every object.
    struct Frame {
        const GameObject* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::vector<Frame> stack;
    // Roots and children are pushed in reverse, so that they are popped in their own order,
    // parents before children.
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack.push_back({*it, (*it)->localPosition(), (*it)->localRotation(), (*it)->localScale()});
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        // The children are never pushed, so the whole subtree is skipped.
        if (!f.object->activeInHierarchy()) continue;
        for (const auto& c : f.object->components()) {
            auto* visual = dynamic_cast<const Visual*>(c.get());
            if (!visual || !visual->enabled()) continue;
            Vec3 e = Vec3::scale(f.scale, visual->size);
            Vec3 o = f.position + f.rotation * Vec3::scale(f.scale, visual->center);

            auto [it, fresh] = tracks_.try_emplace(visual);
            Track& track = it->second;
            bool wasShown = !fresh && track.seen + 1 == gathered_;
            if (fresh || track.looksVersion != surfacesVersion_ || visual->mark != track.markName) {
                track.markName = visual->mark;
                track.looksVersion = surfacesVersion_;
                auto found = entries_.find(visual->mark);
                track.entry = found == entries_.end() ? nullptr : &found->second;
            }
            if (fresh || visual->shape != track.shapeName) {
                track.shapeName = visual->shape;
                track.shape = shapeOf(visual->shape);
            }
            const Entry* entry = track.entry;
            const Look& look = entry ? *entry->look : kPlainLook;

            // Motion: how long it has stood still, and whether it just appeared.
            const Appear& appear = look.appear;
            if (!wasShown) {
                // A shape that just came into view counts as settled, so a resting board is in the
                // still map from its first frame unless an appear motion runs.
                track.still = kStillFrames;
                track.appeared = appear.seconds > 0 && !calm ? time : -1;
                track.celebrated = false;
            } else if ((o - track.position).length() > 1e-5f) {
                if (appear.seconds > 0 && appear.jump > 0 && !calm && (o - track.position).length() > appear.jump)
                    track.appeared = time;
                track.still = 0;
            } else if (track.still < kStillFrames) {
                ++track.still;
            }
            // The place is stored without the appear shift. That motion therefore does not reset
            // `still`; it counts as moving through `appeared` instead.
            track.position = o;
            track.seen = gathered_;

            Vec3 shift;
            float scale = 1;
            if (track.appeared >= 0) {
                float t = float(time - track.appeared);
                if (t < appear.seconds) {
                    if (appear.curve == Appear::Curve::EaseOut) {
                        // With a rise of 2, halfway through: easing out leaves 2 * 0.5^3 = 0.25,
                        // the other curve 2 * (1 - 0.25) = 1.5. Both end at 0.
                        float k = 1 - t / appear.seconds;
                        shift.y = appear.rise * k * k * k;
                    } else {
                        float k = t / appear.seconds;
                        shift.y = appear.rise * (1 - k * k);
                    }
                } else {
                    track.appeared = -1;
                }
            }
            // Below the line the size shrinks with depth: with `below` -1 and `over` 2, a shape at
            // y = -2 is drawn at 1 - 1/2 = 0.5 of its size. An `over` of 0 turns this off and
            // keeps the division valid.
            const Crumble& crumble = look.crumble;
            if (crumble.over > 0 && o.y < crumble.below)
                scale = std::clamp(1 + (o.y - crumble.below) / crumble.over, crumble.least, 1.0f);
            bool moving = track.still < kStillFrames || track.appeared >= 0;
            if (entry && entry->setsOff) setters_.push_back({entry, visual, o});
            if (entry && !look.confetti.by.empty() && look.confetti.count > 0) emitters_.push_back({entry, visual, f.position});

            const int shape = track.shape;
            auto make = [&](Vec3 centre, Vec3 size, Color color, int surface, float glow) {
                Vec3 x = f.rotation * Vec3{size.x, 0, 0}, y = f.rotation * Vec3{0, size.y, 0},
                     z = f.rotation * Vec3{0, 0, size.z};
                return DrawInstance{{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, centre.x, centre.y, centre.z, 1},
                                    {color.r, color.g, color.b, color.a},
                                    {size.x, size.y, size.z, float(shape)},
                                    {float(surface), glow, 0, 0}};
            };
            if (!look.parts.empty()) {
                // Boxes in place of the shape, around the object's position.
                for (std::size_t i = 0; i < look.parts.size(); ++i) {
                    // Parts use the object's position and rotation but not its scale, and neither
                    // the appear shift nor the crumbling reaches them.
                    const LookPart& part = look.parts[i];
                    Vec3 at = f.position + f.rotation * part.center;
                    emit(make(at, part.size, part.color, entry->partSurfaces[i], part.surface.glow), kDrawBox, moving,
                         (at - eye).length(), part.castsShadow, !part.surface.decal.empty());
                }
                continue;
            }
            DrawInstance in = make(o + shift, e * scale, visual->color, entry ? entry->surface : 0, look.surface.glow);
            if (scale < 1) {
                // It darkens as it crumbles away.
                for (int k = 0; k < 3; ++k) in.color[k] *= crumble.darkest + (1 - crumble.darkest) * scale;
            }
            // The turn comes from the place, so it is the same every frame: at x = 1, z = 2 it is
            // int(17) % 4 = 1 quarter.
            if (look.surface.decal.turnsWithPlace) in.style[2] = float(int(std::fabs(o.x * 3 + o.z * 7)) % 4);
            emit(in, shape, moving, (o - eye).length(), true, !look.surface.decal.empty());
        }
        const auto& children = f.object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const GameObject* child = *it;
            stack.push_back({child, f.position + f.rotation * Vec3::scale(f.scale, child->localPosition()),
                             f.rotation * child->localRotation(), Vec3::scale(f.scale, child->localScale())});
        }
    }
    // Forget what was not drawn, so that it appears anew when it comes back.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seen == gathered_ ? std::next(it) : tracks_.erase(it);

    // Bursts: a setter over an emitter of its look sets it off once, until it
    // is over none of them (or has risen out) again.
    for (const Placed& s : setters_) {
        // The track is there: the visual was drawn in this call, so the clean-up above kept it.
        Track& track = tracks_[s.visual];
        bool near = false;
        for (const Placed& em : emitters_) {
            const Confetti& b = em.entry->look->confetti;
            if (b.by != s.entry->name) continue;
            bool over = std::fabs(s.at.x - em.at.x) < b.reach && std::fabs(s.at.z - em.at.z) < b.reach;
            // Two heights keep a bobbing setter from firing again. With depth 0.1 and rearm 0.5 it
            // fires below 0.1, stays spent at 0.3 and is ready again only from 0.5 up.
            if (over && s.at.y < em.at.y + b.rearm) near = true;
            if (over && s.at.y < em.at.y + b.depth && !track.celebrated) {
                // Marked under reduced motion too, so turning motion back on does not release a
                // late burst.
                track.celebrated = true;
                if (!calm) burst(b, em.at, time);
            }
        }
        if (!near) track.celebrated = false;
    }
    for (auto it = particles_.begin(); it != particles_.end();) {
        float t = float(time - it->born);
        // A negative age means that scene time went back; such a particle is dropped like an
        // expired one.
        if (t < 0 || t > it->seconds) {
            it = particles_.erase(it);
            continue;
        }
        // The place follows from the age alone, not from the frame rate: with a fall of 10, half a
        // second lowers it by 5 * 0.25 = 1.25.
        Vec3 p = it->origin + it->velocity * t + Vec3{0, -(0.5f * it->fall) * t * t, 0};
        float s = it->size * (1 - t / it->seconds * 0.6f);
        Quat r = Quat::euler({it->spin + 400 * t, it->spin * 2 + 250 * t, 0});
        Vec3 x = r * Vec3{s, 0, 0}, y = r * Vec3{0, s, 0}, z = r * Vec3{0, 0, s * 0.3f};
        DrawInstance in{{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1},
                        {it->color.r, it->color.g, it->color.b, 1},
                        {s, s, s * 0.3f, float(kDrawBox)},
                        {0, it->glow, 0, 0}};
        emit(in, kDrawBox, true, 0, false, false);
        ++it;
    }

    // Farthest first, since blending needs what lies behind to be drawn already.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    instances_.clear();
    for (int g = 0; g < kDrawGroups; ++g)
        for (int s = 0; s < kDrawShapes; ++s) {
            // The start is taken before the append, so first and count describe one unbroken run
            // of instances_ for each group and shape.
            first_[g][s] = instances_.size();
            count_[g][s] = scratch_[g][s].size();
            instances_.insert(instances_.end(), scratch_[g][s].begin(), scratch_[g][s].end());
        }
    transparentFirst_ = instances_.size();
    transparentShapes_.clear();
    for (const Transparent& t : transparent_) {
        instances_.push_back(t.instance);
        transparentShapes_.push_back(t.shape);
    }
}

}  // namespace tumble
