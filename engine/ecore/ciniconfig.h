#pragma once
// The game's settings: named text values with typed accessors, read from and saved to game.ini.

#include "engine/ecore/thash.h"

class CIniConfig
{
public:
    static const int NAME_SIZE = 32;
    static const int VALUE_SIZE = 256;

    struct Entry
    {
        char name[NAME_SIZE];
        char value[VALUE_SIZE];
    };

    static bool GetBool(const char* name);
    static float GetFloat(const char* name);
    static const char* GetString(const char* name);

    static void SetValue(const char* name, bool b);
    static void SetValue(const char* name, float f);
    static void SetValue(const char* name, const char* text);

    static bool Load(const char* path);
    static bool LoadFromData(char* text, uint32_t length);
    static bool Save(const char* path);
    static void Clear();

    // The decimal reading shared with the CSV tables: leading blanks, sign, digits, point,
    // exponent, stopping at the first other character; 0 without a number. Locale-independent.
    static float ParseFloat(const char* text);

private:
    static Entry* FindEntry(const char* name);
    static void Store(const char* name, const char* value);

    static TStringHash<Entry*, 16> s_Entries;
};
