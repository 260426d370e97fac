// The accessible names of controls that have no caption of their own (the boxes), through
// the system's annotation service. The service is started only when something first asks a
// named control for its accessible object - a screen reader, or any other accessibility
// client - so that a start-up with none running loads neither COM nor oleacc.
#pragma once

namespace platform::win32 {

// Releases the service, if it was started.
void stopAccessibility();

} // namespace platform::win32
