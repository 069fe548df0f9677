#pragma once
// The version of the whole build (client, server and project), set once in CMakeLists.txt.
namespace proto {
// "1.2.2": what the about window and the server's "SOBRE" show.
const char *version();
// 18: the release number the update site's "Versao" is compared with.
int releaseNumber();
} // namespace proto
