#pragma once
// Open descriptors are the one resource every part of the program draws from the same table: the
// exchange link's port, the databases call capture stores records in, the files it logs to, the image
// "pabx.e2p" saved after every read or write of the exchange, and every TCP connection. A PC that opens
// connection after connection must never take the last ones: once the table is full, a call record
// cannot be stored and the image cannot be saved. So the network keeps out of the top of the table
// (kDescriptorReserve numbers below the soft limit), which the rest of the program keeps free for its
// files, and the soft limit is raised to the hard one when the program starts. Any thread.
#include <cstdint>

namespace rudavi {

// How many descriptors below the soft limit no connection may take. The program's own files are a
// handful at a time; the rest is margin for Qt's and the system's own.
constexpr long kDescriptorReserve = 64;

// Raises the soft limit of open descriptors to the hard limit (the system's default soft limit of 1024
// is far below what a server station may need); the soft limit afterwards.
long RaiseDescriptorLimit();
// The soft limit now.
long DescriptorLimit();
// A connection that was given this descriptor would take one the program keeps for its files: the
// system hands out the lowest free number, so a number this high means the table is nearly full.
bool InDescriptorReserve(std::intptr_t descriptor);

// Descriptors kept for the moment the table is full after all (another program's share, a leak): a box
// that says so is a new window, and the display's connection needs descriptors of its own to draw it
// (a shared-memory segment for its pixels); without one the connection to the display breaks and the
// program ends. So a few are held open from the start, let go just before such a box is made, and
// taken again once it is closed. How many are held.
constexpr int kBoxDescriptors = 8;
// Holds descriptors until kBoxDescriptors are held (fewer when the table has no more); how many are.
int KeepDescriptorsForABox();
// Lets the held descriptors go, for a box to be made now; how many were.
int LetDescriptorsGoForABox();

} // namespace rudavi
