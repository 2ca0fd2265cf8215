#pragma once

#include <QtGlobal>

namespace stagescope {

// The compiled key of the OBJ model library. The build enciphers our own
// library with it; an installation may replace it in "../Stagescope/keys.ini"
// (group "Keys", "ModelKey"). Never log a key.
constexpr quint64 kCompiledModelKey = 0x3e71f09d2a6b87c1ULL;

} // namespace stagescope
