#pragma once
// Copies of scene objects made while the game runs (a level's spare block
// standing in for one that fell, say).

namespace tumble {

class GameObject;

// Copies `original` and its descendants under `parent` (null: a root) with
// their names, tags, own active flags, local transforms and components, each
// with its enabled flag and every field its type declares. References into
// the copied tree point at the copies; references elsewhere stay as they are.
// The copy's root starts inactive whatever the original's flag: activate it
// to wake its components (awake, then start, as for a loaded object).
GameObject* instantiate(const GameObject& original, GameObject* parent);

}  // namespace tumble
