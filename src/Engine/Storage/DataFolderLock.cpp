// The data folder's lock: flock on a file of its own (the store's file has SQLite's locks on it).
#include "Engine/Storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder,
                                                     std::string* error) {
    const std::filesystem::path file = folder / FILE_NAME;
    // Not inherited by a process the game starts, which would hold the folder after the game ended.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        *error = "its lock file " + file.string() + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(fd);
        *error = reason == EWOULDBLOCK
                     ? "it is in use by another game (which holds " + file.string() + ")"
                     : "its lock " + file.string() + " cannot be taken: " + std::strerror(reason);
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    ::close(m_Fd);
}

} // namespace Engine
