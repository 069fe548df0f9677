#pragma once
// Putting a new program in place of the running one's file: whole or not at all.
#include <chrono>
#include <string>
#include <string_view>

namespace srv::update {

// How long a new program may take to answer --version.
inline constexpr std::chrono::seconds RunCheckTime{5};

// Writes `bytes` into a working file beside `program` (same permissions), makes sure it runs
// (--version ends with 0 within `runCheck`) and renames it over `program` in one step. Throws
// proto::update::Failure with the reason when any step fails; `program` is then untouched and
// the working file gone.
void replaceProgram(const std::string &program, std::string_view bytes,
                    std::chrono::milliseconds runCheck = RunCheckTime);

} // namespace srv::update
