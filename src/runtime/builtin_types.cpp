/*
 * Describes the engine's own components as data, so that code holding only a name can find a type
 * and its fields. Each typeInfo() builds its description once, on the first call, and returns the
 * same object from then on. registerRuntimeTypes calls them all and passes the results to the
 * registry, which stores pointers to them, not copies.
 */
#include "runtime/builtin_types.h"

#include "runtime/audio.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace tumble {

const TypeInfo& Canvas::typeInfo() {
    // Each field pairs a string with a member pointer. Renaming the member without changing the
    // pointer stops the build, but nothing checks the string: TypeInfo::findField compares it
    // exactly, so a changed string makes lookups by the old name return null.
    static const TypeInfo info = TypeInfo::describe<Canvas>("Canvas")
                                     .field("referenceSize", &Canvas::referenceSize)
                                     .field("scaleBy", &Canvas::scaleBy);
    return info;
}

const TypeInfo& ScreenRect::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<ScreenRect>("ScreenRect")
                                     .field("anchorMin", &ScreenRect::anchorMin)
                                     .field("anchorMax", &ScreenRect::anchorMax)
                                     .field("offset", &ScreenRect::offset)
                                     .field("size", &ScreenRect::size);
    return info;
}

const TypeInfo& Text::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Text>("Text")
                                     .field("text", &Text::text)
                                     .field("fontSize", &Text::fontSize)
                                     .field("color", &Text::color)
                                     .field("alignment", &Text::alignment);
    return info;
}

const TypeInfo& Image::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Image>("Image")
                                     .field("color", &Image::color)
                                     .field("cornerRadius", &Image::cornerRadius);
    return info;
}

const TypeInfo& Button::typeInfo() {
    // operationOn takes the name of another field as plain text, tying the operation to the object
    // held in `target`. If that field's string changes, this one has to change with it, and the
    // compiler will not notice a mismatch.
    static const TypeInfo info = TypeInfo::describe<Button>("Button")
                                     .field("interactable", &Button::interactable)
                                     .field("target", &Button::target)
                                     .field("operation", &Button::operation).operationOn("target");
    return info;
}

const TypeInfo& GridLayout::typeInfo() {
    // The four margins are separate fields, each found under its own name, so one can be looked up
    // without the others.
    static const TypeInfo info = TypeInfo::describe<GridLayout>("GridLayout")
                                     .field("cells", &GridLayout::cells)
                                     .field("marginTop", &GridLayout::marginTop)
                                     .field("marginBottom", &GridLayout::marginBottom)
                                     .field("marginLeft", &GridLayout::marginLeft)
                                     .field("marginRight", &GridLayout::marginRight)
                                     .field("maxCell", &GridLayout::maxCell)
                                     .field("gap", &GridLayout::gap);
    return info;
}

const TypeInfo& Visual::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Visual>("Visual")
                                     .field("shape", &Visual::shape)
                                     .field("color", &Visual::color)
                                     .field("size", &Visual::size)
                                     .field("center", &Visual::center)
                                     .field("mark", &Visual::mark);
    return info;
}

const TypeInfo& Camera::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Camera>("Camera")
                                     .field("fieldOfView", &Camera::fieldOfView)
                                     .field("nearPlane", &Camera::nearPlane)
                                     .field("farPlane", &Camera::farPlane)
                                     .field("skyTop", &Camera::skyTop)
                                     .field("skyBottom", &Camera::skyBottom)
                                     .field("frameCenter", &Camera::frameCenter)
                                     .field("frameSize", &Camera::frameSize);
    return info;
}

const TypeInfo& Light::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Light>("Light")
                                     .field("color", &Light::color)
                                     .field("intensity", &Light::intensity)
                                     .field("ambient", &Light::ambient);
    return info;
}

const TypeInfo& AudioSource::typeInfo() {
    // Has no fields to describe, but still needs a description: type() must return one, and the
    // registry files the component under this name.
    static const TypeInfo info = TypeInfo::describe<AudioSource>("AudioSource");
    return info;
}

// The component holds no playback state of its own; the clip goes straight to the scene, so one
// source can be asked for several sounds in a row.
void AudioSource::PlayOneShot(const AudioClip& clip) { scene().playSound(clip); }

void registerRuntimeTypes(TypeRegistry& registry) {
    // The list holds pointers because an initializer list cannot hold references. Taking the
    // addresses is also what builds any description not used before, so this does not depend on
    // the order in which static objects are set up. A type left out of the list cannot be found by
    // name through this registry.
    for (const TypeInfo* t : {&BoxCollider::typeInfo(), &SphereCollider::typeInfo(), &RigidBody::typeInfo(),
                              &Canvas::typeInfo(), &ScreenRect::typeInfo(), &Text::typeInfo(), &Image::typeInfo(),
                              &Button::typeInfo(), &GridLayout::typeInfo(), &Visual::typeInfo(), &Camera::typeInfo(), &Light::typeInfo(),
                              &AudioSource::typeInfo()})
        registry.add(*t);
}

}  // namespace tumble
