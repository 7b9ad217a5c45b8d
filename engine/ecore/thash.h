#pragma once
// The engine's associative container: a chained hash table keyed by C strings that it does not
// copy (keys must outlive their entries). The bucket is the CRC-32 of the key masked to N.

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crc32.h"
#include "engine/ecore/strutils.h"

#include <new>

template <class V, int N> class TStringHash
{
    static_assert(N > 0 && (N & (N - 1)) == 0, "bucket count must be a power of two");

public:
    struct Node
    {
        const char* key;
        V value;
        Node* next;
        Node* prev;
    };

    TStringHash() = default;
    ~TStringHash() { Clear(); }
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;

    static int Index(const char* key) { return int(Crc32(key, uint32_t(StrLen(key)), 0) & uint32_t(N - 1)); }

    void Add(const char* key, const V& value)
    {
        int b = Index(key);
        Node* tail = m_pBuckets[b];
        if (tail)
        {
            if (StrCompare(tail->key, key) == 0)
                return;
            int depth = 0;
            while (tail->next)
            {
                tail = tail->next;
                ++depth;
                if (StrCompare(tail->key, key) == 0)
                    return;
            }
            if (depth > m_MissLevel)
            {
                if (depth > 1)
                    CLog::Print("TStringHash::Add(): performance warning - miss level %i in hash of size: %i on key: "
                                "'%s' ( idx: 0x%04X )",
                                depth, N, key, b);
                m_MissLevel = depth;
            }
        }

        void* mem = ZONE_ALLOC(sizeof(Node));
        if (!mem)
        {
            CLog::Print("%s: failed to add key '%s'", "TStringHash::Add", key);
            return;
        }
        Node* node = new (mem) Node{key, value, nullptr, tail};
        if (tail)
            tail->next = node;
        else
            m_pBuckets[b] = node;
    }

    V* Find(const char* key)
    {
        Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }

    Node* FindNode(const char* key)
    {
        for (Node* node = m_pBuckets[Index(key)]; node; node = node->next)
            if (StrCompare(node->key, key) == 0)
                return node;
        return nullptr;
    }

    void Remove(const char* key)
    {
        if (Node* node = FindNode(key))
            RemoveNode(node);
    }

    void RemoveNode(Node* node)
    {
        if (!node)
            return;
        if (node->prev)
            node->prev->next = node->next;
        else
            m_pBuckets[Index(node->key)] = node->next;
        if (node->next)
            node->next->prev = node->prev;
        node->~Node();
        ZONE_FREE(node);
    }

    // Iteration: buckets ascending, each chain from its tail to its head (newest first).
    Node* First(int start = 0)
    {
        for (int b = start; b < N; ++b)
            if (Node* node = m_pBuckets[b])
            {
                while (node->next)
                    node = node->next;
                return node;
            }
        return nullptr;
    }

    Node* Next(Node* node)
    {
        if (node->prev)
            return node->prev;
        return First(Index(node->key) + 1);
    }

    void Clear()
    {
        for (int b = 0; b < N; ++b)
        {
            Node* node = m_pBuckets[b];
            while (node)
            {
                Node* next = node->next;
                node->~Node();
                ZONE_FREE(node);
                node = next;
            }
            m_pBuckets[b] = nullptr;
        }
    }

    int GetMissLevel() const { return m_MissLevel; }

private:
    Node* m_pBuckets[N] = {};
    int m_MissLevel = 0;
};
