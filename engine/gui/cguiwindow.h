#pragma once
// A GUI window loaded from a .wnd file: it owns its controls, draws them in list order, gives the
// mouse to the deepest control under the cursor and reports an activated control by its name.

#include "engine/gui/cctrl.h"

#include <cstdint>

class CGuiWindow : public CCtrl
{
public:
    static constexpr uint32_t MAX_CONTROLS = 254;

    // Loads the file; a window whose file failed to load keeps the controls read so far.
    explicit CGuiWindow(const char* fileName);
    ~CGuiWindow() override;

    void Render() override;
    // False when inactive or hidden; true when a command was sent. OnCommand runs last: the
    // window may be gone when it returns. A control whose update deletes the window (a game
    // control raising a script that switches the scene) ends the update at once: false.
    bool Update(float dt) override;
    virtual void OnCommand(const char* controlName);
    virtual void OnActivate(bool active);

    // The first control of exactly that name (case-sensitive), null when none.
    CCtrl* FindControl(const char* name) const;
    // FindControl, then a checked conversion: null for a missing control or one of another class.
    template <class T> T* FindControlAs(const char* name) const
    {
        return dynamic_cast<T*>(FindControl(name));
    }
    // Behind after when given (appended when after is not held), else at the end (append) or
    // the front. False, and nothing added, when the window is full: the caller keeps the control.
    bool AddControl(CCtrl* control, CCtrl* after, bool append);
    // Hands ownership back; nothing when absent.
    void RemoveControl(CCtrl* control);
    uint32_t GetControlCount() const { return m_uControlCount; }
    CCtrl* GetControl(uint32_t i) const { return i < m_uControlCount ? m_pControls[i] : nullptr; }

    void SetActive(bool active);
    bool IsActive() const { return m_bActive != 0; }

    void ClearRenderedMarks();
    void ClearRenderedMark(CCtrl* control);

    // A new control of a .wnd type (2 to 10), null for any other.
    static CCtrl* CreateControl(uint8_t type);

private:
    void Load(const char* fileName);
    void LinkParents();

    CCtrl* m_pControls[MAX_CONTROLS];
    uint32_t m_uControlCount;
    uint8_t m_bActive;
    bool* m_pDeleted; // set by the destructor while an update runs
};
