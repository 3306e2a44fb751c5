#pragma once
// The document's way to standard output: one large buffer, written out in
// few, big writes. Everything the program writes to standard output goes
// through it, in order.

#include <cstring>
#include <streambuf>

class OutputBuffer : public std::streambuf {
public:
    explicit OutputBuffer(int fd);
    // Whether a write has failed since the start (a full disk, a closed pipe).
    bool failed() const { return mFailed; }
    // Copies the bytes into the buffer when they fit, without a call
    // through the stream; false when they do not, and nothing was copied.
    bool append(const char* text, size_t length) {
        if (length > static_cast<size_t>(epptr() - pptr())) return false;
        std::memcpy(pptr(), text, length);
        pbump(static_cast<int>(length));
        return true;
    }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize length) override;
    int sync() override;

private:
    bool writeAll(const char* data, size_t length);

    static constexpr size_t kSize = 1 << 18;
    int mFd;
    bool mFailed = false;
    char mBuffer[kSize];
};
