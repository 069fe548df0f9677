#pragma once
// A start of the server that is not a hand-over finds what a switch left when its process ended
// before confirming the new program (a kill, a power cut): the program's kept file is put back
// and runs in this process's place; working files of processes that no longer run go.
#include <string>

namespace srv::update {

// The log's words when the kept file was put back, before the program's path.
inline constexpr char UnconfirmedSwitchUndone[] =
    "a última troca de programa não foi confirmada; o programa anterior foi posto de volta em ";

// Called at the start of a program that is not a hand-over, before it opens anything it would
// not want inherited: `program` is its file (ownProgramPath()), `argv` its arguments. When the
// file no longer is the running program (put back here, or by another start at the same
// moment) it is run in this process's place with the same arguments; returns otherwise (also
// when the folder cannot be written: the log says why). A switch in progress in another
// process is waited for.
void recoverUnconfirmedSwitch(const std::string &program, char **argv);

} // namespace srv::update
