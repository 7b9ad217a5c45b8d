#pragma once
// The base of the comics pages between the locations: a scene without inventory whose picture is
// a set of overlay sprites (the panels and speech texts) and whose script reveals them step by
// step, on a timer, on a click or all at once with the page window's "next" button.

#include "engine/ecore/cmemmanager.h"
#include "game/cvp3location.h"

#include <cstdint>

struct OverlaySpriteDesc;

class CVP3ComicsPage : public CVP3Location
{
public:
    static const char* const PAGE_WINDOW;
    static constexpr float FIRST_STEP_DELAY = 2.0f;

    // A page shows one overlay sprite per record of its layout (record i at slot i, on a copy of
    // the sheet "<name>.dat"); its script is "<name>.lua". The layout must outlive the page.
    CVP3ComicsPage(const char* name, const OverlaySpriteDesc* layout, uint32_t count);
    ~CVP3ComicsPage() override;

    // The script, the panels, then the page window as the scene window.
    bool Load() override;
    void Unload() override;
    void Start() override;
    void Render() override;
    void Update(float dt) override;
    bool IsInventoryEnabled() override { return false; }

    float GetStepTimer() const { return m_fStepTimer; }

protected:
    const OverlaySpriteDesc* m_pLayout;
    uint32_t m_uRecordCount;
    float m_fStepTimer;
};

// The scene table's maker of a page class.
template <class Page> CVP3Location* CreateComicsPage(const char* name)
{
    return NEW Page(name);
}
