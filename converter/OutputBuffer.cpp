/*
 * Collects stream output in a fixed buffer and hands it to the descriptor when the buffer fills or
 * is flushed. overflow() and xsputn() empty it through sync() before they take more, which keeps
 * the bytes in order.
 */
#include "converter/OutputBuffer.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

OutputBuffer::OutputBuffer(int fd) : mFd(fd) {
    setp(mBuffer, mBuffer + kSize);
}

bool OutputBuffer::writeAll(const char* data, size_t length) {
    while (length > 0) {
        ssize_t written = ::write(mFd, data, length);
        // A signal came before any byte was written: the same call is made again.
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

int OutputBuffer::sync() {
    bool ok = writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    // The buffer starts empty again even after a failed write; mFailed keeps the record.
    setp(mBuffer, mBuffer + kSize);
    return ok ? 0 : -1;
}

std::streambuf::int_type OutputBuffer::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize OutputBuffer::xsputn(const char* text, std::streamsize length) {
    size_t size = static_cast<size_t>(length);
    if (size > static_cast<size_t>(epptr() - pptr())) {
        if (sync() != 0) return 0;
        // Text that would fill the whole buffer is written directly, without a copy.
        if (size >= kSize) return writeAll(text, size) ? length : 0;
    }
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
    return length;
}
