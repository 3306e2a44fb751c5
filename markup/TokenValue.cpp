#include "markup/TokenValue.h"

#include <new>

namespace {

// Released blocks, each holding the link to the next one. The program runs
// one parser on one thread, so a plain list serves.
struct FreeBlock {
    FreeBlock* next;
};
static_assert(sizeof(TokenValue) >= sizeof(FreeBlock));

FreeBlock* freeBlocks = nullptr;

}  // namespace

void* TokenValue::operator new(std::size_t size) {
    if (size != sizeof(TokenValue) || !freeBlocks) return ::operator new(size);
    FreeBlock* block = freeBlocks;
    freeBlocks = block->next;
    return block;
}

void TokenValue::operator delete(void* block) noexcept {
    if (!block) return;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = freeBlocks;
    freeBlocks = freed;
}
