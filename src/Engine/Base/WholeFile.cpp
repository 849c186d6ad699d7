// Whole-file reading and writing on POSIX calls: stat, a non-blocking open, fstat, read; mkstemp, fsync,
// rename.
#include "Engine/Base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

// "cannot be read: Permission denied" when reading; the system's reason alone when writing, where the
// caller says what could not be written.
[[noreturn]] void ThrowErrno(const char* doing, int error) {
    throw FileError(doing[0] != '\0' ? std::string(doing) + ": " + std::strerror(error)
                                     : std::strerror(error));
}
constexpr const char* READ = "cannot be read";
constexpr const char* WRITE = "";

class Descriptor {
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    int Get() const { return m_Fd; }
    // Closes now, reporting a failure (a write the disk refused may only show here).
    void Close() {
        const int fd = m_Fd;
        m_Fd = -1;
        if (::close(fd) != 0)
            ThrowErrno(WRITE, errno);
    }

private:
    int m_Fd;
};

std::string LargerThan(size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(WRITE, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

std::string WholeFile::KindOf(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a pipe";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFSOCK:
        return "a socket";
    default:
        return "not a regular file";
    }
}

std::string WholeFile::Read(const std::filesystem::path& file, size_t maxBytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT)
            throw FileError("does not exist");
        ThrowErrno(READ, errno);
    }
    if (!S_ISREG(info.st_mode))
        throw FileError("is " + KindOf(info.st_mode) + ", not a regular file");
    // Without O_NONBLOCK a pipe put in the file's place since the stat would wait for a writer.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        ThrowErrno(READ, errno);
    if (::fstat(fd.Get(), &info) != 0)
        ThrowErrno(READ, errno);
    if (!S_ISREG(info.st_mode))
        throw FileError("is " + KindOf(info.st_mode) + ", not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        throw FileError(LargerThan(maxBytes));
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(READ, errno);
        }
        if (got == 0)
            return bytes;
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            throw FileError(LargerThan(maxBytes));
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

void WholeFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            throw FileError("is a folder");
        Descriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.Get() < 0)
            ThrowErrno(WRITE, errno);
        WriteAll(fd.Get(), bytes);
        fd.Close();
        return;
    }
    // The file a link names is the one replaced, in its own folder.
    std::error_code ec;
    std::filesystem::path target =
        std::filesystem::is_symlink(file, ec) ? std::filesystem::canonical(file, ec) : file;
    if (target.empty())
        target = file;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string temporary = (folder / fmt::format(".{}.XXXXXX", target.filename().string())).string();
    Descriptor fd(::mkstemp(temporary.data()));
    if (fd.Get() < 0)
        ThrowErrno(WRITE, errno);
    try {
        WriteAll(fd.Get(), bytes);
        // mkstemp makes the file readable by its owner only; a file the game writes is an ordinary one.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.Get(), 0666 & ~mask) != 0 || ::fsync(fd.Get()) != 0)
            ThrowErrno(WRITE, errno);
        fd.Close();
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            ThrowErrno(WRITE, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace Engine
