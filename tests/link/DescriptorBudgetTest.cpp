// The descriptors kept for a box: with the process's table really full, letting them go gives whoever
// opens next (the display's connection, for a new window's pixels) as many as were kept, and they are
// taken again afterwards. Between the fill and its end the test makes system calls only: the sanitizers'
// own checks need descriptors too.
#include "link/DescriptorBudget.h"
#include "support/Descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace rudavi::test {
namespace {

TEST(DescriptorBudgetTest, TheDescriptorsKeptForABoxAreThereWhenTheTableIsFull) {
    LetDescriptorsGoForABox();
    SoftDescriptorLimit limit(static_cast<rlim_t>(LowestFreeDescriptor() + 64));
    ASSERT_EQ(KeepDescriptorsForABox(), kBoxDescriptors);
    std::vector<int> filled;
    for (int fd; (fd = ::dup(2)) >= 0;) filled.push_back(fd);
    const int fullError = errno;
    const int refused = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int freed = LetDescriptorsGoForABox();
    // What a new window's connection does: a pair of sockets, a descriptor received for its pixels.
    std::vector<int> taken;
    int pair[2];
    const bool paired = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0;
    if (paired) taken.insert(taken.end(), {pair[0], pair[1]});
    for (int fd; taken.size() < static_cast<size_t>(freed) && (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        taken.push_back(fd);
    for (const int fd : taken) ::close(fd);
    for (const int fd : filled) ::close(fd);
    EXPECT_EQ(fullError, EMFILE);
    EXPECT_EQ(refused, -1) << "the table was not full";
    EXPECT_EQ(freed, kBoxDescriptors);
    EXPECT_TRUE(paired);
    EXPECT_EQ(taken.size(), static_cast<size_t>(kBoxDescriptors));
    // Kept again for the next time; none is held twice.
    EXPECT_EQ(KeepDescriptorsForABox(), kBoxDescriptors);
    EXPECT_EQ(KeepDescriptorsForABox(), kBoxDescriptors);
    EXPECT_EQ(LetDescriptorsGoForABox(), kBoxDescriptors);
}

} // namespace
} // namespace rudavi::test
