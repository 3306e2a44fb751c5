/*
 * Gathers stream output in one block and hands it to a file descriptor when the block is full, on
 * a flush or at close. Text that fits is copied in at pptr(); otherwise sync() first empties the
 * block through writeAll(). Until attach() names a descriptor there is no put area and output
 * fails.
 */
#include "latex/DescriptorBuffer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

DescriptorBuffer::DescriptorBuffer(size_t capacity)
    : mCapacity(capacity), mBuffer(std::make_unique<char[]>(capacity)) {
    setp(nullptr, nullptr);
}

DescriptorBuffer::~DescriptorBuffer() {
    close();
}

void DescriptorBuffer::attach(int fd, bool owned) {
    close();
    mFd = fd;
    mOwned = owned;
    reset();
}

bool DescriptorBuffer::close() {
    if (mFd < 0) return !mFailed;
    bool ok = sync() == 0;
    // ::close stands first in the expression, so a failed flush cannot skip it and leak the
    // descriptor.
    if (mOwned) ok = ::close(mFd) == 0 && ok;
    mFd = -1;
    setp(nullptr, nullptr);
    return ok;
}

bool DescriptorBuffer::writeAll(const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(mFd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            mFailed = true;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

int DescriptorBuffer::sync() {
    if (mFd < 0) return -1;
    bool ok = writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    // Emptied after a failed write too, so bytes that did go out are not sent again.
    reset();
    return ok ? 0 : -1;
}

std::streambuf::int_type DescriptorBuffer::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize length) {
    size_t size = static_cast<size_t>(length);
    if (size > static_cast<size_t>(epptr() - pptr())) {
        if (sync() != 0) return 0;
        // The block is empty by now, so text shorter than the capacity is certain to fit the copy
        // below.
        if (size >= mCapacity) return writeAll(text, size) ? length : 0;
    }
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
    return length;
}
