#include "FairLockQueue.h"

#include <array>
#include <cerrno>

#include <fcntl.h>

namespace {

constexpr int kDoor = 0;

int placeAfter(int place)
{
    return place % FairLockQueue::kPlaces + 1;
}

struct flock oneByte(short type, int offset)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    lock.l_pid = 0; // required of a lock of the open file
    return lock;
}

} // namespace

FairLockQueue::Outcome FairLockQueue::setLock(int command, short type, int offset)
{
    struct flock lock = oneByte(type, offset);
    int result = 0;
    do {
        result = ::fcntl(m_fd, command, &lock);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return Outcome::Done;
    if (errno == EAGAIN || errno == EACCES)
        return Outcome::Conflict;
    m_usable = false;
    return Outcome::Failed;
}

bool FairLockQueue::isHeld(int place)
{
    struct flock lock = oneByte(F_WRLCK, place);
    if (::fcntl(m_fd, F_OFD_GETLK, &lock) != 0) {
        m_usable = false;
        return false;
    }
    return lock.l_type != F_UNLCK;
}

void FairLockQueue::join()
{
    if (!m_usable || m_place != 0 || setLock(F_OFD_SETLKW, F_WRLCK, kDoor) != Outcome::Done)
        return;
    std::array<bool, kPlaces + 1> held{};
    for (int place = 1; place <= kPlaces; ++place)
        held[place] = isHeld(place);

    // The held places run round the ring from the program at the joystick
    // to the last one that joined: the end is a held place followed by an
    // empty one. A newcomer takes a place only if the one after it is empty
    // too, so the place ahead of a waiting program is never taken again
    // while it waits, and nobody ever waits for someone who came later.
    // A program that died while it waited leaves a gap, and the run then
    // has two ends; the first one found is taken.
    int end = 0;
    for (int place = 1; place <= kPlaces && end == 0; ++place) {
        if (held[place] && !held[placeAfter(place)])
            end = place;
    }
    const int wanted = end == 0 ? 1 : placeAfter(end);
    const bool roomBehind = !held[wanted] && !held[placeAfter(wanted)];
    if (m_usable && roomBehind && setLock(F_OFD_SETLK, F_WRLCK, wanted) == Outcome::Done) {
        m_place = wanted;
        m_placeAhead = end;
    }
    setLock(F_OFD_SETLK, F_UNLCK, kDoor);
}

bool FairLockQueue::mayAskNow()
{
    if (!m_usable || m_place != 0)
        return true;
    switch (setLock(F_OFD_SETLK, F_WRLCK, kDoor)) {
    case Outcome::Done:
        break;
    case Outcome::Conflict:
        return false;
    case Outcome::Failed:
        return true;
    }
    bool empty = true;
    for (int place = 1; place <= kPlaces && empty; ++place)
        empty = !isHeld(place);
    if (empty && setLock(F_OFD_SETLK, F_WRLCK, 1) == Outcome::Done) {
        m_place = 1;
        m_placeAhead = 0;
    }
    setLock(F_OFD_SETLK, F_UNLCK, kDoor);
    return m_place != 0 || !m_usable;
}

void FairLockQueue::waitUntilFirst()
{
    if (m_placeAhead == 0)
        return;
    // A shared lock on the place ahead is granted once its holder has left
    // it; it is let go at once, since it was only a way to sleep until then.
    if (setLock(F_OFD_SETLKW, F_RDLCK, m_placeAhead) == Outcome::Done)
        setLock(F_OFD_SETLK, F_UNLCK, m_placeAhead);
    m_placeAhead = 0;
}

void FairLockQueue::leave()
{
    if (m_place == 0)
        return;
    setLock(F_OFD_SETLK, F_UNLCK, m_place);
    m_place = 0;
    m_placeAhead = 0;
}
