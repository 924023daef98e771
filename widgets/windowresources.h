#pragma once
// The images of the splash and About windows live in a resource file of the static window library,
// which must be registered once before use.
namespace dorv {

void ensureWindowResources();

} // namespace dorv
