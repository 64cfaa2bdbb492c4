/*
 * Relinks doubly linked chains in two layers. The yvList_ operations change the neighbours' links
 * and then bring head, tail and count in line with the chain, while the yvNode_ ones touch links
 * only, so using them on a node held in a yvList leaves that list's count and ends as they were. A
 * yvList has to be set up by yvList_init or yvList_buildChain first, because the other calls read
 * its fields to tell an empty list from a filled one. Arguments are checked before the first
 * write, so a modifying call that returns 0 has changed nothing.
 */
#include "device/yvlist.h"

#include <cstring>

int yvList_init(yvList *list)
{
    if (!list)
        return 0;
    // A chain still held is merely forgotten: its nodes keep their links to one another.
    list->count = 0;
    list->head = nullptr;
    list->tail = nullptr;
    return 1;
}

int yvList_isEmpty(const yvList *list)
{
    return !list || list->count <= 0 ? 1 : 0;
}

int yvList_pushBack(yvList *list, yvListNode *node)
{
    if (!list || !node)
        return 0;
    if (list->tail) {
        node->next = nullptr;
        node->prev = list->tail;
        list->tail->next = node;
        list->tail = node;
    } else {
        // The first node becomes both ends and its own links are not written here, so a leftover
        // next would lead a walk past the tail.
        list->tail = node;
        if (!list->head)
            list->head = node;
    }
    ++list->count;
    return 1;
}

int yvList_pushFront(yvList *list, yvListNode *node)
{
    if (!list || !node)
        return 0;
    if (list->head) {
        node->prev = nullptr;
        node->next = list->head;
        list->head->prev = node;
        list->head = node;
    } else {
        list->head = node;
        if (!list->tail)
            list->tail = node;
    }
    ++list->count;
    return 1;
}

int yvList_insertAfter(yvList *list, yvListNode *position, yvListNode *node)
{
    if (!list || !position || !node)
        return 0;
    // The node takes its links while position still names the old successor. Inserting B after A
    // in A-C gives B the links A and C, then C's prev and A's next become B.
    node->prev = position;
    node->next = position->next;
    if (position->next)
        position->next->prev = node;
    position->next = node;
    if (list->tail == position)
        list->tail = node;
    ++list->count;
    return 1;
}

int yvList_insertBefore(yvList *list, yvListNode *position, yvListNode *node)
{
    if (!list || !position || !node)
        return 0;
    node->next = position;
    node->prev = position->prev;
    if (position->prev)
        position->prev->next = node;
    position->prev = node;
    if (list->head == position)
        list->head = node;
    ++list->count;
    return 1;
}

int yvList_append(yvList *destination, yvList *source)
{
    if (!destination || !source)
        return 0;
    // An empty destination has no tail to link from, so it takes over the source's three fields.
    if (destination->count <= 0) {
        destination->count = source->count;
        destination->head = source->head;
        destination->tail = source->tail;
    } else if (source->count > 0 && source->head) {
        destination->tail->next = source->head;
        source->head->prev = destination->tail;
        destination->tail = source->tail;
        destination->count += source->count;
    }
    return 1;
}

int yvList_remove(yvList *list, yvListNode *node)
{
    if (!list || !node || list->count <= 0)
        return 0;
    // A node whose end link is null must be that end of this list; anything
    // else is a node of another chain, and unlinking it would corrupt both.
    if ((!node->prev && list->head != node) || (!node->next && list->tail != node))
        return 0;
    // A self-link counts as no neighbour; otherwise removing a ring of one would leave the removed
    // node as the list's head and tail.
    yvListNode *prev = node->prev == node ? nullptr : node->prev;
    yvListNode *next = node->next == node ? nullptr : node->next;
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    if (list->head == node)
        list->head = next;
    if (list->tail == node)
        list->tail = prev;
    --list->count;
    node->prev = nullptr;
    node->next = nullptr;
    if (!list->head || !list->tail || list->count <= 0)
        yvList_init(list);
    return 1;
}

int yvList_buildChain(void *buffer, uint32_t stride, uint32_t count, yvList *list)
{
    if (!buffer || !list || stride < 16 || count == 0)
        return 0;
    if (stride % alignof(yvListNode) != 0 || reinterpret_cast<uintptr_t>(buffer) % alignof(yvListNode) != 0)
        return 0;
    auto *base = static_cast<unsigned char *>(buffer);
    // The index is widened before multiplying: with a 64-bit size_t, index 70000 at stride 65536
    // gives 4587520000, which 32 bits cannot hold.
    auto at = [&](uint32_t i) { return reinterpret_cast<yvListNode *>(base + size_t(i) * stride); };
    for (uint32_t i = 0; i < count; ++i) {
        yvListNode *node = at(i);
        node->prev = i == 0 ? nullptr : at(i - 1);
        node->next = i + 1 == count ? nullptr : at(i + 1);
    }
    list->count = int32_t(count);
    list->head = at(0);
    list->tail = at(count - 1);
    return 1;
}

yvListNode *yvNode_next(const yvListNode *node)
{
    return node ? node->next : nullptr;
}

yvListNode *yvNode_prev(const yvListNode *node)
{
    return node ? node->prev : nullptr;
}

int yvNode_init(yvListNode *node, yvListNode *link, uint64_t value)
{
    if (!node)
        return 0;
    node->prev = link;
    node->next = link;
    // The bytes are copied because nothing here guarantees the payload's type.
    std::memcpy(reinterpret_cast<unsigned char *>(node) + sizeof(yvListNode), &value, sizeof value);
    return 1;
}

int yvNode_linkAfter(yvListNode *position, yvListNode *node)
{
    if (!position || !node)
        return 0;
    // Read before position->next is overwritten, or the rest of the chain would be lost.
    yvListNode *after = position->next;
    node->prev = position;
    node->next = after;
    if (after)
        after->prev = node;
    position->next = node;
    return 1;
}

int yvNode_linkBefore(yvListNode *position, yvListNode *node)
{
    if (!position || !node)
        return 0;
    yvListNode *before = position->prev;
    node->next = position;
    node->prev = before;
    if (before)
        before->next = node;
    position->prev = node;
    return 1;
}

int yvNode_unlink(yvListNode *node)
{
    if (!node)
        return 0;
    // For a ring of one both neighbours become null, so nothing is written.
    yvListNode *prev = node->prev == node ? nullptr : node->prev;
    yvListNode *next = node->next == node ? nullptr : node->next;
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    return 1;
}
