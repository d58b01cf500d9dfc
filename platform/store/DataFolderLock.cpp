/*
 * Holds an exclusive, non-blocking flock on a file in the folder for as long as the object keeps
 * its descriptor open. Construction ends with the lock held, with another holder noted, or with a
 * problem text and no descriptor.
 */
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace bf {

DataFolderLock::DataFolderLock(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + kFileName;
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_problem = path + ": " + std::strerror(errno);
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since pread and close may change errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            m_heldElsewhere = true;
            char text[32] = {};
            // An empty file leaves the holder at 0.
            if (::pread(m_fd, text, sizeof text - 1, 0) > 0) m_holder = std::strtol(text, nullptr, 10);
        } else {
            m_problem = path + ": " + std::strerror(error);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // The holder's id, for the message of a second start; a failure here only leaves the holder unnamed.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Reached only with the lock held, so a refused start never erases the holder's id.
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, pid.data(), pid.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace bf
