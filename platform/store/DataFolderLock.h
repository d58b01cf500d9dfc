// DataFolderLock: one running game owns a data folder. The preference store reads its table once and then
// writes what it holds, so two games on one folder would each write back their own balance and undo the
// other's purchases and earnings; the second start is refused instead, as it is told who holds the folder.
//
// The lock is an advisory lock on a file in the folder, held for the life of the object; the system drops
// it when the process ends however it ends, so a killed game leaves no stale lock. A folder that cannot
// hold the file (read-only, missing and not creatable) is not refused: the store copes with such a folder.
#pragma once

#include <string>

namespace bf {

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "game.lock";

    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another running process holds the folder.
    bool HeldElsewhere() const { return m_heldElsewhere; }
    // That process's id as it wrote it, 0 when unknown.
    long Holder() const { return m_holder; }
    // Why no lock is held though nobody else holds it ("" when it is held or refused).
    const std::string& Problem() const { return m_problem; }

  private:
    int m_fd = -1;
    bool m_heldElsewhere = false;
    long m_holder = 0;
    std::string m_problem;
};

}  // namespace bf
