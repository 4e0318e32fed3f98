// Tests of the reused I/O buffer: one loan at a time, given back at the end
// of its borrower, and buffers of another size never taken from the home.
#include "platform/io_buffer.h"

#include <gtest/gtest.h>

namespace vellport {
namespace {

TEST(BufferHomeTest, OneBufferIsReusedAndASecondUserGetsItsOwn) {
  BufferHome home;
  const char* first = nullptr;
  {
    IoBuffer a(kIoBufferSize, &home);
    first = a.data();
    IoBuffer b(kIoBufferSize, &home);
    EXPECT_NE(b.data(), first) << "the home's buffer is lent once at a time";
    EXPECT_EQ(b.size(), kIoBufferSize);
  }
  IoBuffer again(kIoBufferSize, &home);
  EXPECT_EQ(again.data(), first) << "given back and lent again";
  IoBuffer small(16, &home);
  EXPECT_NE(small.data(), first);
  EXPECT_EQ(small.size(), 16u);
}

}  // namespace
}  // namespace vellport
