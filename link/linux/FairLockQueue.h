#pragma once

// What makes the flock on a joystick's node fair: the order in which
// Qorvane's programs get a joystick that is busy.
//
// The lock that keeps them apart is a flock on the node, and flock keeps no
// order: when the holder lets go it wakes every waiter, and whichever the
// scheduler runs first takes the lock, or a program just started that
// tries once before it waits. On a loaded machine beside two programs that
// hand the joystick to each other, a third can lose that race every time.
// So before it asks for the flock a program takes a place in a queue kept
// on the same node, and asks only once the place ahead of it is empty.
//
// The queue is made of record locks of the open file (F_OFD_SETLK) on the
// node: byte 0 is the door, held only while a newcomer finds the end of
// the queue and takes the place behind it; bytes 1..kPlaces are a ring of
// places, each held by its program from joining until it has let go of the
// joystick. Like the flock, they belong to the open file and go with it, so
// a program that dies leaves no place behind. Record locks and flock do not
// see each other: the flock alone still keeps programs apart, from older
// Qorvane programs too, which know no queue; the queue only decides who
// asks for it next. Where record locks fail, the queue is skipped and the
// flock's own unordered wake-up is what is left.

#include <cstddef>

class FairLockQueue {
public:
    // Places in the ring. One always stays empty (see join()), so up to
    // kPlaces - 1 programs are in line; any more wait without a place.
    static constexpr int kPlaces = 32;

    // `fd` is an open file of the node, open for reading and writing; the
    // places are held by its open file, so a duplicate of it holds them too.
    explicit FairLockQueue(int fd)
        : m_fd(fd)
    {
    }

    // Waits for the door (held only while a newcomer looks, never while
    // anyone waits) and takes the place at the end of the queue. Whose place
    // is ahead is kept for waitUntilFirst().
    void join();
    // Whether the program may ask for the joystick now, never waiting: true
    // with a place already held (it is first in line), with the queue empty
    // (a place is taken), or where the queue cannot be kept at all; false
    // while anyone else is in line or at the door.
    bool mayAskNow();
    // Sleeps in the kernel until the program ahead has left its place, so
    // that this one is first in line; at once without a place ahead. Should
    // the wait fail, the joystick's own lock is still there to wait for.
    void waitUntilFirst();
    // Leaves the place, if one was taken: the program behind goes on.
    void leave();

    // The place held, 0 for none.
    int place() const { return m_place; }

private:
    enum class Outcome { Done, Conflict, Failed };
    Outcome setLock(int command, short type, int offset);
    bool isHeld(int place);

    int m_fd;
    bool m_usable = true; // record locks work on this file
    int m_place = 0;
    int m_placeAhead = 0;
};
