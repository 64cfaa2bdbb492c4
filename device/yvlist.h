// An intrusive doubly linked list of plain functions. A record becomes a node
// by beginning with the two links (derive it from yvListNode); the list head
// counts and ends the chain. The list never allocates or frees nodes: their
// owner does. One thread uses a list at a time.
#pragma once

#include <cstdint>

struct yvListNode
{
    yvListNode *prev;
    yvListNode *next;
};

struct yvList
{
    int32_t count;
    yvListNode *head;
    yvListNode *tail;
};

// List operations return 1 on success and 0 when a required pointer is null.
int yvList_init(yvList *list);
// 1 when the count is 0 or less (also for a null list).
int yvList_isEmpty(const yvList *list);
// First and last node; the list must not be null.
inline yvListNode *yvList_head(const yvList *list)
{
    return list->head;
}
inline yvListNode *yvList_tail(const yvList *list)
{
    return list->tail;
}
// Nodes are added with null links (their owners allocate them zero-filled).
int yvList_pushFront(yvList *list, yvListNode *node);
int yvList_pushBack(yvList *list, yvListNode *node);
int yvList_insertAfter(yvList *list, yvListNode *position, yvListNode *node);
int yvList_insertBefore(yvList *list, yvListNode *position, yvListNode *node);
// Moves the source's chain behind the destination's. The source head still
// refers to the moved nodes afterwards: re-initialise it before using it.
int yvList_append(yvList *destination, yvList *source);
// Unlinks node from the list and clears its links; 0 also when the list is
// empty or the node plainly is not part of it (an end node that is not the
// list's end).
int yvList_remove(yvList *list, yvListNode *node);
// Links count records that lie every stride bytes from buffer into list, in
// address order. 0 when the stride is below 16 or not a multiple of the
// pointer alignment, the buffer is misaligned, or the count is 0.
int yvList_buildChain(void *buffer, uint32_t stride, uint32_t count, yvList *list);

// The node's links; the node must not be null.
inline yvListNode *yvList_next(const yvListNode *node)
{
    return node->next;
}
inline yvListNode *yvList_prev(const yvListNode *node)
{
    return node->prev;
}
// The same, null for a null node.
yvListNode *yvNode_next(const yvListNode *node);
yvListNode *yvNode_prev(const yvListNode *node);
// Sets both links to link (normally null) and the first 8 payload bytes after
// the links to value. The record must hold at least those 8 bytes.
int yvNode_init(yvListNode *node, yvListNode *link, uint64_t value);
// Links node behind / before position without any list head; a node linked
// to itself becomes a ring of one.
int yvNode_linkAfter(yvListNode *position, yvListNode *node);
int yvNode_linkBefore(yvListNode *position, yvListNode *node);
// Joins the node's neighbours to each other; its own links stay.
int yvNode_unlink(yvListNode *node);
