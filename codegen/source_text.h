// One generated file's whole text, built in a single buffer reserved up front.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace kestrom {

/// The text of one generated file, lines ending in CR LF. The buffer is taken
/// once from the writer's estimate and only grows when the estimate fell short,
/// so a number costs a few digits written in place, no temporary string.
class SourceText {
public:
    explicit SourceText(size_t estimate) { reserve(estimate); }

    void append(std::string_view piece)
    {
        room(piece.size());
        std::memcpy(data_.get() + size_, piece.data(), piece.size());
        size_ += piece.size();
    }

    void append(char ch)
    {
        room(1);
        data_[size_++] = ch;
    }

    /// Plain decimal with a minus sign when negative, the same text numberText gives.
    void appendNumber(int64_t value)
    {
        room(maxDigits);
        char* at = data_.get() + size_;
        size_ = static_cast<size_t>(std::to_chars(at, at + maxDigits, value).ptr - data_.get());
    }

    /// Room for `bytes` more characters, to be written at the pointer returned
    /// and closed with endRun(end). Long runs of numbers go faster this way: the
    /// write position stays in a register instead of going back to memory.
    char* beginRun(size_t bytes)
    {
        room(bytes);
        return data_.get() + size_;
    }

    void endRun(char* end) { size_ = static_cast<size_t>(end - data_.get()); }

    /// The most characters appendNumber writes.
    static constexpr size_t maxDigits = 20;  // "-9223372036854775808"

    void endLine() { append(std::string_view("\r\n")); }

    void appendLine(std::string_view line)
    {
        append(line);
        endLine();
    }

    std::string_view view() const { return {data_.get(), size_}; }

private:
    void room(size_t more)
    {
        if (capacity_ - size_ < more)
            reserve(2 * capacity_ + more);
    }

    void reserve(size_t capacity)
    {
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0)
            std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace kestrom
