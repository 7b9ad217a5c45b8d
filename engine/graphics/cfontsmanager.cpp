/*
 * Keeps the loaded fonts in a hash table keyed by name. GetFont fills it on a miss, and
 * OnFileChanged, registered by Initialize, takes out the font whose symbol table changed. s_uCount
 * is kept by hand beside the table, so whatever adds or removes a font must change it too.
 */
#include "engine/graphics/cfontsmanager.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfont.h"

TStringHash<CFont*, 16> CFontsManager::s_Fonts;
CCallbackList CFontsManager::s_Listeners;
uint32_t CFontsManager::s_uCount = 0;

CFont* CFontsManager::GetFont(const char* name)
{
    if (!name)
        return nullptr;
    if (StrLen(name) >= CFont::NAME_SIZE)
    {
        CLog::Print("%s: font name '%.63s...' is too long", "CFontsManager::GetFont", name);
        return nullptr;
    }
    if (CFont** found = s_Fonts.Find(name))
        return *found;
    CFont* font = CFont::Create(name);
    if (!font)
        return nullptr;
    s_Fonts.Add(font->GetName(), font);
    // The result of Add is not looked at; a second lookup tells whether the font went in.
    if (!s_Fonts.Find(font->GetName()))
    {
        // The table could not take it (logged): not kept, so nothing leaks.
        delete font;
        return nullptr;
    }
    s_uCount++;
    return font;
}

void CFontsManager::Initialize()
{
    // Removed first, so that a repeated Initialize does not register the handler twice.
    s_Listeners.Remove(&OnFileChanged);
    s_Listeners.Add(&OnFileChanged);
}

void CFontsManager::Shutdown()
{
    while (TStringHash<CFont*, 16>::Node* node = s_Fonts.First())
    {
        CFont* font = node->value;
        s_Fonts.RemoveNode(node);
        delete font;
    }
    s_uCount = 0;
    s_Listeners.Remove(&OnFileChanged);
}

void CFontsManager::OnFileChanged(const char* fileName)
{
    const char* extension = GetFileExtension(fileName);
    char lower[8];
    // Exactly three characters pass, so the extension and its NUL fit in lower.
    if (StrLenN(extension, 4) != 3)
        return;
    StrToLower(lower, extension);
    if (StrCompare(lower, "sym") != 0)
        return;
    char key[CFont::NAME_SIZE];
    if (!GetFileNameWithoutExtension(fileName, key, CFont::NAME_SIZE))
        return;
    TStringHash<CFont*, 16>::Node* node = s_Fonts.FindNode(key);
    if (!node)
        return;
    CFont* font = node->value;
    // The node goes before the font, whose own name was given as the key.
    s_Fonts.RemoveNode(node);
    s_uCount--;
    delete font;
}
