#pragma once
// Spoken lines during a location: a text window with the speaker's head drawn in a portrait
// frame, the line's voice when there is one, and chains of lines that follow each other until the
// last, whose end the location's script hears as "%s_OnStopDialog".

#include "engine/ecore/cvec3.h"
#include "engine/gui/cguiwindow.h"
#include "game/dialogcue.h"

#include <cstdint>

class CActor;
class CSound;
class CTextCtrl;

class CVP3DialogSystem : public CGuiWindow
{
public:
    // Seconds a line without voice stays per UTF-16 unit of its text.
    static constexpr float READING_TIME = 0.0725f;
    static constexpr float PORTRAIT_VIEW_SIZE = 0.45f;
    static constexpr float PORTRAIT_NEAR = 0.1f;
    static constexpr float PORTRAIT_FAR = 10.0f;

    CVP3DialogSystem();
    ~CVP3DialogSystem() override;

    bool LoadFromCSV(const char* fileName);
    // Starts a dialog at that line (nothing for an unknown id, nor while a scene unloads or the
    // game shuts down). A line still running gives way: its voice stops and its speaker idles.
    void Start(const char* cueId);
    void Stop();
    void Next();
    bool IsActive() const { return m_pCurrent != nullptr; }

    bool Update(float dt) override;
    void Render() override;
    void OnCommand(const char* controlName) override;

    const DialogCue* GetCurrentCue() const { return m_pCurrent; }
    const DialogCue* FindCue(const char* id) { return m_Cues.Find(id); }
    uint32_t GetCueCount() const { return m_uCueCount; }
    CSound* GetVoice() const { return m_pVoice; }
    CActor* GetSpeaker() const { return m_pSpeaker; }
    float GetReadingTimer() const { return m_fTimer; }
    bool HasPortrait() const { return m_bHeadHeight != 0; }
    float GetHeadHeight() const { return m_fHeadHeight; }

private:
    void FreeCues();
    void StopVoice();
    void SetIdle(CActor* actor);
    void RenderPortrait();

    DialogCueTable m_Cues;
    uint32_t m_uCueCount;
    DialogCue* m_pCurrent;
    CSound* m_pVoice;
    CActor* m_pSpeaker;
    float m_fHeadHeight;
    uint8_t m_bHeadHeight; // the speaker has a usable head bone
    float m_fTimer;
    CTextCtrl* m_pText;
    CCtrl* m_pOverlay;
};
