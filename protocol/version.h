#pragma once
// The version of the whole build (client, server and project): project() in CMakeLists.txt.
namespace proto {
const char *version();
}
