// The window and the control base: find-by-name, the list operations, flags, hit tests, the
// hover rules of the update and the command it sends.

#include "engine/gui/ccheckboxctrl.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/csliderctrl.h"
#include "engine/gui/ctextbtnctrl.h"
#include "engine/gui/ctextctrl.h"
#include "gui_fixture.h"

#include <memory>

using vp3tools::WndControl;

namespace
{
// Hands each test a window read from a file without controls, plus probes added in code. Probes
// made through Probe share m_Draws, so their drawing order can be read back as one list of names.
// A control that was added belongs to the window and goes with `delete w`, while one that was
// removed or refused is the test's own to delete.
class GuiWindowTest : public GuiTest
{
protected:
    // An empty window of probes added in code.
    RecordingWindow* Empty()
    {
        // Init runs once per test even if Empty is called again, and the file has to be written
        // before it.
        if (!m_bInit)
        {
            // Version 1 and a control count of zero.
            WriteFile("empty.wnd", std::vector<uint8_t>{1, 0});
            EXPECT_TRUE(Init());
            m_bInit = true;
        }
        return NEW RecordingWindow("empty.wnd");
    }
    // The position is set before the parent. SetParent keeps the absolute position, so x and y are
    // window coordinates for a child as well. The probe goes to the end of the list, which makes
    // the order of the Probe calls the list order.
    ProbeCtrl* Probe(CGuiWindow* w, const char* name, float x, float y, float width, float height,
                     CCtrl* parent = nullptr)
    {
        ProbeCtrl* p = NEW ProbeCtrl(name, &m_Draws);
        p->SetSize(CVec2(width, height));
        p->SetAbsolutePosition(CVec2(x, y));
        if (parent)
            p->SetParent(parent);
        EXPECT_TRUE(w->AddControl(p, nullptr, true));
        return p;
    }
    bool m_bInit = false;
    std::vector<std::string> m_Draws;
};
} // namespace

TEST_F(GuiWindowTest, FindControlMatchesTheExactNameFirstAndTheCheckedConversionTestsTheClass)
{
    // Three names that differ only in case or in type: "Name" must not answer for "name", and the
    // second "name" must stay out of reach behind the first.
    WriteWnd("f.wnd", {Control(vp3tools::WND_IMAGE, "Name", 0, 0, 1, 1),
                       Control(vp3tools::WND_TEXT, "name", 0, 0, 1, 1),
                       Control(vp3tools::WND_IMAGE_BUTTON, "name", 0, 0, 1, 1),
                       Control(vp3tools::WND_CHECK_BOX, "box", 0, 0, 1, 1)});
    ASSERT_TRUE(Init());
    std::unique_ptr<CGuiWindow> w(NEW CGuiWindow("f.wnd"));
    EXPECT_EQ(w->FindControl("Name"), w->GetControl(0));
    EXPECT_EQ(w->FindControl("name"), w->GetControl(1)) << "case-sensitive, the first match";
    EXPECT_EQ(w->FindControl("NAME"), nullptr);
    EXPECT_EQ(w->FindControl("nam"), nullptr);
    EXPECT_EQ(w->FindControl(""), nullptr);
    EXPECT_EQ(w->FindControl(nullptr), nullptr);
    // The checked conversion takes the first control of that name and then tests its class. It
    // doesn't search on, so the image button at index 2 isn't found although its class would fit.
    EXPECT_NE(w->FindControlAs<CTextCtrl>("name"), nullptr);
    EXPECT_EQ(w->FindControlAs<CImageBtnCtrl>("name"), nullptr) << "the first match is a text";
    EXPECT_EQ(w->FindControlAs<CImageCtrl>("box"), nullptr);
    EXPECT_EQ(w->FindControlAs<CSliderCtrl>("box"), nullptr);
    EXPECT_NE(w->FindControlAs<CCheckBoxCtrl>("box"), nullptr);
    EXPECT_EQ(w->FindControlAs<CCheckBoxCtrl>("missing"), nullptr);
}

TEST_F(GuiWindowTest, AddControlInsertsAtTheFrontBehindAnotherOrAtTheEndAndRemoveKeepsTheOrder)
{
    RecordingWindow* w = Empty();
    ProbeCtrl* a = Probe(w, "a", 0, 0, 1, 1);
    ProbeCtrl* b = NEW ProbeCtrl("b");
    ProbeCtrl* c = NEW ProbeCtrl("c");
    ProbeCtrl* d = NEW ProbeCtrl("d");
    ProbeCtrl* e = NEW ProbeCtrl("e");
    // The last argument only matters without a neighbour: true appends, false inserts at the
    // front. With a neighbour the control goes behind it either way. The list grows as a; b a; b c
    // a; b c a d; b c a d e.
    EXPECT_TRUE(w->AddControl(b, nullptr, false));
    EXPECT_TRUE(w->AddControl(c, b, true));
    EXPECT_TRUE(w->AddControl(d, a, false));
    ProbeCtrl stranger("stranger");
    EXPECT_TRUE(w->AddControl(e, &stranger, false)) << "behind a control not held: at the end";
    const char* order[] = {"b", "c", "a", "d", "e"};
    ASSERT_EQ(w->GetControlCount(), 5u);
    for (uint32_t i = 0; i < 5; i++)
        EXPECT_STREQ(w->GetControl(i)->GetName(), order[i]);
    w->RemoveControl(a);
    // Removing a control twice, or one never held, changes nothing: the count drops from 5 to 4
    // once.
    w->RemoveControl(a);
    w->RemoveControl(&stranger);
    ASSERT_EQ(w->GetControlCount(), 4u);
    EXPECT_STREQ(w->GetControl(2)->GetName(), "d");
    delete a; // handed back
    // Fills the list from 4 up to its limit, so that the next AddControl has to fail.
    for (uint32_t i = w->GetControlCount(); i < CGuiWindow::MAX_CONTROLS; i++)
        ASSERT_TRUE(w->AddControl(NEW ProbeCtrl("fill"), nullptr, true));
    ProbeCtrl* extra = NEW ProbeCtrl("extra");
    // A refused control isn't taken over. It doesn't displace the front either, where "b" stays,
    // and the test deletes it.
    EXPECT_FALSE(w->AddControl(extra, nullptr, false));
    EXPECT_EQ(w->GetControlCount(), CGuiWindow::MAX_CONTROLS);
    EXPECT_STREQ(w->GetControl(0)->GetName(), "b");
    delete extra;
    delete w;
}

TEST_F(GuiWindowTest, HiddenAndDisabledAreInheritedWhileIgnoringTheMouseIsOwnAndOtherMasksAreFalse)
{
    // Declared in this order so that the child is destroyed before the parent it points to.
    ProbeCtrl parent("p"), child("c");
    child.SetParent(&parent);
    parent.SetFlag(CCtrl::FLAG_HIDDEN | CCtrl::FLAG_DISABLED | CCtrl::FLAG_IGNORES_MOUSE);
    EXPECT_TRUE(child.IsFlagSet(CCtrl::FLAG_HIDDEN));
    EXPECT_TRUE(child.IsFlagSet(CCtrl::FLAG_DISABLED));
    EXPECT_FALSE(child.IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    EXPECT_TRUE(parent.IsFlagSet(CCtrl::FLAG_IGNORES_MOUSE));
    EXPECT_FALSE(parent.IsFlagSet(3)) << "both bits set, but mask 3 is no flag";
    EXPECT_FALSE(parent.IsFlagSet(8));
    EXPECT_FALSE(parent.IsFlagSet(0));
    // The child holds no copy of the flag: clearing it on the parent alone shows in the child at
    // once, while the disabled flag is still inherited.
    parent.ClearFlag(CCtrl::FLAG_HIDDEN);
    EXPECT_FALSE(child.IsFlagSet(CCtrl::FLAG_HIDDEN));
    EXPECT_TRUE(child.IsFlagSet(CCtrl::FLAG_DISABLED));
    EXPECT_EQ(parent.GetFlags(), CCtrl::FLAG_DISABLED | CCtrl::FLAG_IGNORES_MOUSE);

    // The flags each class starts with.
    EXPECT_EQ(CImageCtrl("i").GetFlags(), CCtrl::FLAG_IGNORES_MOUSE);
    EXPECT_EQ(CTextCtrl("t").GetFlags(), CCtrl::FLAG_IGNORES_MOUSE);
    EXPECT_EQ(CImageBtnCtrl("b").GetFlags(), 0u);
    EXPECT_EQ(CTextBtnCtrl("tb").GetFlags(), 0u);
    EXPECT_EQ(CCheckBoxCtrl("c").GetFlags(), 0u);
    EXPECT_EQ(CSliderCtrl("s").GetFlags(), 0u);
}

TEST_F(GuiWindowTest, HitTestsLeaveTheRightAndBottomEdgesOutAndPositionsFollowTheParent)
{
    ProbeCtrl panel("panel"), c("c");
    panel.SetAbsolutePosition(CVec2(0.25f, 0.5f));
    c.SetSize(CVec2(0.25f, 0.125f));
    c.SetAbsolutePosition(CVec2(0.5f, 0.625f));
    ASSERT_TRUE(c.SetParent(&panel));
    // The position is relative to the parent: 0.5 - 0.25 = 0.25 across and 0.625 - 0.5 = 0.125
    // down.
    EXPECT_FLOAT_EQ(c.GetPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(c.GetPosition().y, 0.125f);
    struct Case
    {
        float x, y;
        bool hit;
    };
    // The control covers x from 0.5 to 0.75 and y from 0.625 to 0.75. These edges are exact in
    // binary, so the points on them test the comparison itself and not rounding: the top left
    // corner hits, x = 0.75 and y = 0.75 miss.
    const Case cases[] = {{0.5f, 0.625f, true}, {0.74f, 0.74f, true}, {0.75f, 0.7f, false},
                          {0.6f, 0.75f, false}, {0.49f, 0.7f, false}, {0.6f, 0.62f, false}};
    for (const Case& k : cases)
        EXPECT_EQ(c.HitTest(CVec2(k.x, k.y)), k.hit) << k.x << ", " << k.y;
    // Moving the panel to the origin carries the child along: its relative 0.25 is now its
    // absolute x too.
    panel.SetPosition(CVec2(0.0f, 0.0f));
    CVec2 a;
    c.GetAbsolutePosition(a);
    EXPECT_FLOAT_EQ(a.x, 0.25f);
    ASSERT_TRUE(c.SetParent(nullptr));
    EXPECT_FLOAT_EQ(c.GetPosition().x, 0.25f) << "the absolute position is kept";
    // A refused parent returns false and leaves the old link alone. Accepting either one would
    // make a loop that a walk up the parents never leaves.
    EXPECT_FALSE(panel.SetParent(&panel));
    ASSERT_TRUE(c.SetParent(&panel));
    EXPECT_FALSE(panel.SetParent(&c)) << "a descendant is no parent";
    EXPECT_EQ(panel.GetParent(), nullptr);
}

TEST_F(GuiWindowTest, SetActiveCallsOnActivateOnlyOnAChangeAndAnInactiveWindowUpdatesNothing)
{
    RecordingWindow* w = Empty();
    ProbeCtrl* p = Probe(w, "p", 0, 0, 1, 1);
    p->result = true;
    MoveTo(0.5f, 0.5f);
    // The window hasn't been activated yet, so the probe isn't updated although the cursor is on
    // it and its result is true.
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(p->updates, 0);
    // A window starts inactive, so this first call is no change. Of the four calls only the second
    // and the fourth are recorded.
    w->SetActive(false);
    w->SetActive(true);
    w->SetActive(true);
    w->SetActive(false);
    EXPECT_EQ(w->activations, (std::vector<bool>{true, false}));
    w->SetActive(true);
    w->SetFlag(CCtrl::FLAG_HIDDEN);
    EXPECT_FALSE(Frame(w));
    EXPECT_EQ(p->updates, 0) << "a hidden window updates nothing";
    w->ClearFlag(CCtrl::FLAG_HIDDEN);
    // Frame returns true when a command was sent, and the command carries the name of the control.
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(w->commands, std::vector<std::string>{"p"});
    delete w;
}

TEST_F(GuiWindowTest, TheDeepestControlUnderTheCursorIsHoveredAndTheLatestAmongEquals)
{
    RecordingWindow* w = Empty();
    w->SetActive(true);
    ProbeCtrl* top = Probe(w, "top", 0.1f, 0.1f, 0.4f, 0.4f);
    ProbeCtrl* panel = Probe(w, "panel", 0.0f, 0.0f, 0.6f, 0.6f);
    ProbeCtrl* child = Probe(w, "child", 0.2f, 0.2f, 0.2f, 0.2f, panel);
    // The child comes first in the list but is deeper.
    w->RemoveControl(child);
    // RemoveControl handed the child back, so it can be added again, now at the front. Its parent
    // link survives the removal, which is what keeps it deeper than the others.
    w->AddControl(child, nullptr, false);
    ProbeCtrl* later = Probe(w, "later", 0.3f, 0.7f, 0.2f, 0.2f);
    ProbeCtrl* latest = Probe(w, "latest", 0.35f, 0.75f, 0.2f, 0.2f);
    struct Case
    {
        float x, y;
        ProbeCtrl* hovered;
    };
    // At 0.3, 0.3 the cursor is over top, panel and child, and depth decides for the child. At
    // 0.15, 0.15 top and panel are equally deep, so the later one wins. The last point lies on
    // nothing and must clear the hover left by the point before.
    const Case cases[] = {
        {0.3f, 0.3f, child},  {0.15f, 0.15f, panel}, {0.05f, 0.05f, panel},
        {0.4f, 0.8f, latest}, {0.32f, 0.72f, later}, {0.9f, 0.9f, nullptr},
    };
    for (const Case& k : cases)
    {
        MoveTo(k.x, k.y);
        Frame(w);
        for (ProbeCtrl* p : {top, panel, child, later, latest})
        {
            // The state seen during the update and the one left after it have to agree, for the
            // hovered probe and for the four others.
            EXPECT_EQ(p->hoveredInUpdate, p == k.hovered) << p->GetName() << " at " << k.x << ", " << k.y;
            EXPECT_EQ(p->IsHovered(), p == k.hovered);
        }
    }
    delete w;
}

TEST_F(GuiWindowTest, AChildOfAHiddenParentIsNeitherHoveredNorUpdatedAndOneIgnoringTheMouseIsOnlyUpdated)
{
    RecordingWindow* w = Empty();
    w->SetActive(true);
    ProbeCtrl* under = Probe(w, "under", 0.0f, 0.0f, 1.0f, 1.0f);
    ProbeCtrl* panel = Probe(w, "panel", 0.1f, 0.1f, 0.5f, 0.5f);
    ProbeCtrl* child = Probe(w, "child", 0.2f, 0.2f, 0.2f, 0.2f, panel);
    ProbeCtrl* deaf = Probe(w, "deaf", 0.2f, 0.2f, 0.2f, 0.2f);
    deaf->SetFlag(CCtrl::FLAG_IGNORES_MOUSE);
    // Only the panel gets the flag; the child has to inherit it. The cursor lies within all four
    // probes, so the flags alone decide which are updated and hovered.
    panel->SetFlag(CCtrl::FLAG_HIDDEN);
    under->result = child->result = deaf->result = true;
    MoveTo(0.3f, 0.3f);
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(panel->updates, 0);
    EXPECT_EQ(deaf->updates, 1);
    EXPECT_FALSE(deaf->hoveredInUpdate);
    EXPECT_TRUE(under->hoveredInUpdate);
    EXPECT_EQ(w->commands, std::vector<std::string>{"under"}) << "only the hovered control's result counts";
    delete w;
}

TEST_F(GuiWindowTest, OneCommandIsSentPerUpdateAndDrawingGoesParentFirstOncePerRender)
{
    RecordingWindow* w = Empty();
    w->SetActive(true);
    ProbeCtrl* child = Probe(w, "child", 0.2f, 0.2f, 0.2f, 0.2f);
    ProbeCtrl* panel = Probe(w, "panel", 0.1f, 0.1f, 0.5f, 0.5f);
    ProbeCtrl* hidden = Probe(w, "hidden", 0.0f, 0.0f, 0.1f, 0.1f);
    child->SetParent(panel);
    hidden->SetFlag(CCtrl::FLAG_HIDDEN);
    // Both want to send a command and both are under the cursor, but only the deeper one is
    // hovered, so a single command goes out.
    child->result = panel->result = true;
    MoveTo(0.3f, 0.3f);
    EXPECT_TRUE(Frame(w));
    EXPECT_EQ(w->commands, std::vector<std::string>{"child"});
    w->Render();
    // The child is first in the list, yet its parent is drawn before it. The panel's own turn then
    // adds no second entry, because it's already marked as drawn.
    EXPECT_EQ(m_Draws, (std::vector<std::string>{"panel", "child"}));
    w->ClearRenderedMark(child);
    child->Render();
    panel->Render();
    EXPECT_EQ(m_Draws.size(), 3u) << "a cleared mark lets a control be drawn again, its parent not";
    w->SetFlag(CCtrl::FLAG_HIDDEN);
    // Emptied so that any entry found afterwards comes from the hidden window.
    m_Draws.clear();
    w->Render();
    EXPECT_TRUE(m_Draws.empty());
    delete w;
}
