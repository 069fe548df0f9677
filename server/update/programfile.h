#pragma once
// Putting a new program in place of the running one's file, with the way back kept until the new
// program has proved itself by serving.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace srv::update {

// How long a new program may take to answer --version.
inline constexpr std::chrono::seconds RunCheckTime{5};

// Held on the program's folder by the process whose switch is in progress, from the moment it
// keeps the program's file until the new program is confirmed or the file put back. The system
// drops it when that process ends, however it ends: a kept file with no holder was left by a
// switch that will never be confirmed.
class SwitchLock {
public:
    // Takes the lock; `wait`: until the process that holds it lets it go. A folder that cannot
    // be locked (it cannot be read, a file system without locks) leaves it not held, not busy.
    SwitchLock(const std::string &folder, bool wait);
    ~SwitchLock();
    SwitchLock(const SwitchLock &) = delete;
    SwitchLock &operator=(const SwitchLock &) = delete;

    // Another process holds it (only when not waiting).
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

class ProgramSwap {
public:
    // A working file beside `program`, to receive the new program. Throws
    // proto::update::Failure with the reason.
    explicit ProgramSwap(std::string program);
    // The working file goes; a program installed and neither confirmed nor restored is put back.
    ~ProgramSwap();
    ProgramSwap(const ProgramSwap &) = delete;
    ProgramSwap &operator=(const ProgramSwap &) = delete;

    // Appends to the working file; throws Failure (no room, no permission).
    void write(std::string_view bytes);
    // Gives the working file the program's permissions and owner, writes it to the disk and
    // makes sure it runs (--version ends with 0 within `runCheck`); then keeps the program's
    // file beside it and renames the new one over it in one step. Throws Failure with the
    // reason; the program's file is then untouched.
    void install(std::chrono::milliseconds runCheck = RunCheckTime);
    // The new program serves: the kept file goes.
    void confirm();
    // Puts the kept file back in the program's place (putBack()). Returns the reason it could
    // not, or an empty text.
    std::string restore();

    const std::string &program() const { return m_program; }
    // The name the running program's file is kept under while the new one proves itself.
    static std::string keptName(const std::string &program);
    // The working files' names: this and the number of the process that writes it.
    static std::string workingPrefix(const std::string &program);

private:
    std::string m_program;
    std::string m_folder;
    std::string m_working;
    struct stat m_current {}; // the program's file when the swap began
    int m_fd = -1;
    std::optional<SwitchLock> m_lock; // from the install until confirmed or restored
    bool m_installed = false;
};

// Renames the kept file of `program` over it, byte for byte, in one step. Returns the reason
// it could not, or an empty text.
std::string putBack(const std::string &program);

} // namespace srv::update
