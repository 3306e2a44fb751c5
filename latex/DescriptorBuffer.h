#pragma once
// Output to a file descriptor through one buffer, written out in few, big
// writes: standard output, which carries the document, and the table
// dimension file.

#include <cstddef>
#include <cstring>
#include <memory>
#include <streambuf>

class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(size_t capacity);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Writes to the descriptor from now on; an owned one is closed with
    // the buffer.
    void attach(int fd, bool owned);
    // Writes what is buffered and closes an owned descriptor; false when
    // any write failed.
    bool close();
    bool isOpen() const { return mFd >= 0; }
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
    void reset() { setp(mBuffer.get(), mBuffer.get() + mCapacity); }

    size_t mCapacity;
    std::unique_ptr<char[]> mBuffer;
    int mFd = -1;
    bool mOwned = false;
    bool mFailed = false;
};
