#pragma once
// One flat namespace of data files: pak entries of the data folder's root, then every loose file
// of its tree, each known by its bare lower-case name.

#include "engine/ecore/ccallbacklist.h"
#include "engine/ecore/thash.h"
#include "platform/win32.h"

class CFile;
class CPak;

class CFileSystem
{
public:
    static const int MAX_PAKS = 528;
    static const int ROOT_SIZE = MAX_PATH;

    static bool Initialize(const char* dataPath);
    static void Deinitialize();

    static CFile* FindFile(const char* name);
    static CFile* GetFirstFile();
    static CFile* GetNextFile(CFile* file);

    static bool IsFileIgnored(const char* name);
    static bool IsDirIgnored(const char* name);
    // Lower-cases the file's name and registers it; false (the file is not taken) when the table
    // could not hold it.
    static bool AddFile(CFile* file);

    static int GetFileCount() { return s_iFileCount; }
    static int GetPakCount() { return s_iPakCount; }
    static const char* GetDataRoot() { return s_szDataRoot; }
    static int GetScannedCount() { return s_iScannedCount; }
    static CCallbackList& GetListeners() { return s_Listeners; }

private:
    static bool OpenPaks(const char* root);
    static void RegisterPakEntries(CPak* pak);
    // folder holds an absolute path ending with '\' in a buffer of CStorageFile::DIRECTORY_SIZE;
    // the scan appends to it while it descends and leaves it as it was.
    static void ScanDirectory(char* folder);
    static void CloseFiles();
    static void ClosePaks();

    static TStringHash<CFile*, 1024> s_Files;
    static int s_iFileCount;
    static CPak* s_pPaks[MAX_PAKS];
    static int s_iPakCount;
    static char s_szDataRoot[ROOT_SIZE];
    static int s_iScannedCount;
    static CCallbackList s_Listeners;
};
