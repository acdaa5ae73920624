// Byte channels the reader and the writer work on. The file channels derive
// from these; tests and the fuzzer use the memory ones.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace morvane {

// Serves whole records, strictly forward, where the channel holds them: the
// reader takes its fields in place instead of copying each record out.
// Bytes already in memory are served as they stand; any other source is read
// a block at a time into the channel's own buffer.
class InputChannel {
public:
    virtual ~InputChannel() = default;
    InputChannel(const InputChannel&) = delete;
    InputChannel& operator=(const InputChannel&) = delete;

    // The next n bytes, valid until the next call. A record that cannot be
    // filled in full raises "Read beyond end of file" and is not served.
    const std::uint8_t* Take(std::size_t n)
    {
        if (static_cast<std::size_t>(end_ - next_) < n)
            return Refill(n);
        const std::uint8_t* record = next_;
        next_ += n;
        return record;
    }
    // Whole records of `size` bytes that follow, as many as the channel
    // holds at once up to `count` (at least one), valid until the next call:
    // for loops over thousands of records.
    std::span<const std::uint8_t> TakeRecords(std::size_t size, std::size_t count)
    {
        const std::size_t held = std::min(static_cast<std::size_t>(end_ - next_) / size, count);
        if (held == 0)
            return {Refill(size), size};
        const std::uint8_t* first = next_;
        next_ += held * size;
        return {first, held * size};
    }
    // Releases the source; a failure to do so is an I/O failure.
    virtual void Close() {}

protected:
    // A source read through ReadSome(), a block at a time.
    InputChannel();
    // A source whose bytes are all in memory: ReadSome() is never called.
    InputChannel(const std::uint8_t* data, std::size_t size);

    // Reads at most n bytes into dst and returns how many: 0 only at the end
    // of the source. Raises the I/O failure when the source cannot be read.
    virtual std::size_t ReadSome(std::uint8_t* dst, std::size_t n) = 0;

    // Where the next record starts.
    const std::uint8_t* Next() const { return next_; }

private:
    const std::uint8_t* Refill(std::size_t n);

    // Left unset when allocated: every file would pay to clear it.
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t blockSize_ = 0;
    // The part of the block, or of the bytes in memory, not served yet.
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool atEnd_ = false;
};

class MemoryInput final : public InputChannel {
public:
    MemoryInput(const std::uint8_t* data, std::size_t size) : InputChannel(data, size), data_(data) {}
    // Bytes served so far.
    std::size_t Position() const { return static_cast<std::size_t>(Next() - data_); }

protected:
    std::size_t ReadSome(std::uint8_t*, std::size_t) override { return 0; }

private:
    const std::uint8_t* data_;
};

// A buffered byte stream. Put() fills the buffer; a full buffer, Flush() and
// the owner's close drain it through Drain(), which raises on failure.
class OutputChannel {
public:
    explicit OutputChannel(std::size_t capacity = 1 << 16);
    virtual ~OutputChannel() = default;
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    void Put(std::uint8_t byte)
    {
        if (next_ == end_)
            Flush();
        *next_++ = byte;
    }
    // The bytes of one field at once. The buffer still drains only when
    // full, so the output reaches the file in the same pieces as byte-wise.
    template <std::size_t N> void Put(const std::array<std::uint8_t, N>& bytes)
    {
        if (static_cast<std::size_t>(end_ - next_) < N) {
            for (std::uint8_t byte : bytes)
                Put(byte);
            return;
        }
        next_ = std::copy(bytes.begin(), bytes.end(), next_);
    }
    // Inline while the bytes fit, as the writer puts a four-byte ID for
    // every chunk and sub-chunk.
    void Put(std::string_view bytes)
    {
        if (static_cast<std::size_t>(end_ - next_) < bytes.size()) {
            PutAcrossFlushes(bytes);
            return;
        }
        std::memcpy(next_, bytes.data(), bytes.size());
        next_ += bytes.size();
    }

    // Puts `count` records of Size bytes, record i laid out by
    // fill(i, record). Records are built in place in the buffer; the one
    // that straddles its end is built aside and put byte-wise, so the buffer
    // drains at the same bytes as for a field at a time.
    template <std::size_t Size, class Fill> void PutRecords(std::size_t count, Fill fill)
    {
        PutRecordGroups<Size, 1>(count, fill, fill);
    }

    // As PutRecords, but records i .. i + Many - 1 are laid out at once by
    // fillMany(i, record) wherever all of them fit in the buffer: for
    // loops that build several records with one set of vector operations.
    template <std::size_t Size, std::size_t Many, class FillMany, class Fill>
    void PutRecordGroups(std::size_t count, FillMany fillMany, Fill fill)
    {
        std::size_t i = 0;
        while (i < count) {
            const std::size_t fit = std::min(static_cast<std::size_t>(end_ - next_) / Size, count - i);
            std::uint8_t* record = next_;
            const std::size_t last = i + fit;
            for (; last - i >= Many; i += Many, record += Many * Size)
                fillMany(i, record);
            for (; i < last; ++i, record += Size)
                fill(i, record);
            next_ = record;
            if (i < count) {
                std::array<std::uint8_t, Size> straddling;
                fill(i++, straddling.data());
                Put(straddling);
            }
        }
    }

    // Puts text of at most Most characters, which write(at) lays out from
    // `at` on, returning its end: in place in the buffer while it fits,
    // else built aside and put across the flush.
    template <std::size_t Most, class Write> void PutText(Write write)
    {
        if (static_cast<std::size_t>(end_ - next_) < Most) {
            std::array<char, Most> aside;
            const char* end = write(aside.data());
            Put(std::string_view(aside.data(), static_cast<std::size_t>(end - aside.data())));
            return;
        }
        char* at = reinterpret_cast<char*>(next_);
        next_ += write(at) - at;
    }

    void Flush();

protected:
    virtual void Drain(const std::uint8_t* data, std::size_t n) = 0;

private:
    void PutAcrossFlushes(std::string_view bytes);

    // Left unset when allocated, like the input block.
    std::unique_ptr<std::uint8_t[]> buffer_;
    // The free part of the buffer: pointers rather than a count, as the
    // writer puts a field for every value of a model.
    std::uint8_t* next_;
    std::uint8_t* end_;
};

class MemoryOutput final : public OutputChannel {
public:
    MemoryOutput() = default;
    // Everything put so far, the buffer flushed first.
    const std::vector<std::uint8_t>& Bytes();

protected:
    void Drain(const std::uint8_t* data, std::size_t n) override;

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace morvane
