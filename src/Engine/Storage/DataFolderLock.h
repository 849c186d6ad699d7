// One game a data folder: a lock on <folder>/spotless.lock held while the game runs. The system lets it
// go when the process ends in any way (SIGKILL included), so a crashed game never leaves it behind.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "spotless.lock";

    // Takes the folder's lock without waiting. Nothing, with the reason in *error ("it is in use by another
    // game", or the system's reason the lock file cannot be opened), when another process holds it.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, std::string* error);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

} // namespace Engine
