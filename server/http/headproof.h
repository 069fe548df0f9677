#pragma once
// Whether the head checks that read where the HTTP library keeps a head's bytes (http/head.h)
// hold with the library this process has loaded: a library of another version under the same
// name may lay heads out otherwise, and then those checks would refuse every request. A daemon
// of the library, started as the server's are, reads on a private pair of sockets a plain
// request and heads that those checks refuse: the first must be served, the others refused.
#include "server/http/head.h"

#include <cstddef>
#include <string>
#include <vector>

struct MHD_OptionItem;

namespace srv::http {

// How the server's daemons of the library are started (epoll on a thread of their own,
// connections suspended while a worker answers, no listening socket of theirs).
extern const unsigned DaemonFlags;

// The library's options that bear on how it reads a head: its memory for a connection and how
// strictly it reads. Its own strictest reading ("strict") refuses less on 0.9.75 than the head
// checks do and also asks for a Host header; a 1.x library reads at the discipline that refuses
// folded lines, NUL bytes, bare CR or LF and names that are not tokens, whatever `strict` is.
// Items for MHD_OPTION_ARRAY, ended by MHD_OPTION_END.
std::vector<MHD_OptionItem> headOptions(std::size_t connectionMemory, bool strict);

// The library's memory for a connection whose head is within `maxHead` bytes (with its Cookie
// counted twice, see http/head.h) and `maxFields` fields, with room for the answer's head: never
// less than the most the library takes from its heap, for a larger one it maps and unmaps anew
// for every connection.
std::size_t connectionMemory(std::size_t maxHead, std::size_t maxFields);

// The loaded library's version as MHD_VERSION writes it (0x00097500 for 0.9.75).
unsigned loadedLibraryVersion();
std::string loadedLibraryName();

// True when `read`, given the heads as the library loaded keeps them, reads them right.
bool headChecksHold(std::size_t connectionMemory, std::size_t maxHead, HeadReader read = readHead);

} // namespace srv::http
