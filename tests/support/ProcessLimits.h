#pragma once

#include <sys/resource.h>

#include <QString>
#include <functional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELMORA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELMORA_SANITIZED 1
#endif
#endif

// For the child process of a death test: caps its address space megabytes above what it uses now,
// so that running out of memory comes at a known point, and code that would read without end fails
// in an allocation instead of taking the machine's memory. Under the sanitizers, whose allocators
// do not survive a cap, it does nothing.
void CapAddressSpace(rlim_t megabytes);

// A file-size limit for this process while the object lives: a write past it stops part-way and
// fails with EFBIG, as a write to a full disk fails with ENOSPC (SIGXFSZ, which would end the
// process, is ignored meanwhile).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    void Lift();

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

// For the child process of a death test: runs save with writes failing past room bytes beyond the
// present size of the file at path (TFileSizeLimit). Exits 0 when save raised EInOutError naming the
// file and the system's reason (its message ends with the text of EFBIG) and the file kept its
// bytes, 1 when it raised otherwise, 2 when it raised nothing. The message goes to standard error.
[[noreturn]] void SaveOutOfRoom(const QString& path, qint64 room, const std::function<void()>& save);
