/*
 * Builds a character from an XML actor file and drives its animation. Loading creates the mesh
 * instance first, then the motion player and head controller on its skeleton, then the tracks,
 * which the actor owns and sorts into idle and talk sets. The Play methods choose a track and hand
 * it to the motion player through Start. Update then advances the motion, chains talk animations,
 * rebuilds the skeleton's matrices and updates the mesh, in that order. A mesh without a skeleton
 * still makes an actor, but it has no motion player and its Play methods return false.
 */
#include "game/cactor.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/canimationtrack.h"
#include "engine/graphics/cfilereader.h"
#include "engine/graphics/cheadcontroller.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/csampletrack.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/xmlattr.h"

#include <pugixml.hpp>

#include <cstring>

namespace
{
// Attribute whitespace is normalized, so a file name written with spaces around it reads the same
// as one without.
const unsigned ACT_PARSE_OPTIONS = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wnorm_attribute | pugi::parse_declaration;

// Track names are file names, which are shorter than this.
const int ANIM_NAME_SIZE = 64;

// The whole file as text in a zone block (the caller frees it), null when it cannot be read.
char* ReadText(CFile* file)
{
    // A negative size would turn into a huge unsigned one below.
    if (file->GetSize() < 0)
        return nullptr;
    const uint32_t size = uint32_t(file->GetSize());
    // One byte more than the file, for the terminating zero that load_string needs. The sum is
    // done in size_t.
    char* text = static_cast<char*>(ZONE_ALLOC(size_t(size) + 1));
    if (!text)
        return nullptr;
    CFileReader r(file);
    if (!r.Read(text, size))
    {
        ZONE_FREE(text);
        return nullptr;
    }
    text[size] = 0;
    return text;
}
} // namespace

CActor::CActor()
    : m_pMeshInstance(nullptr), m_pMotion(nullptr), m_pHead(nullptr), m_pAnimations(), m_uAnimationCount(0),
      m_pCurrent(nullptr), m_uState(STATE_IDLE), m_uVisible(1), m_szName(), m_Events()
{
    m_World.SetIdentity();
}

CActor::~CActor()
{
    // The head controller and the motion player were built on the mesh's skeleton, so they go
    // before the mesh. The tracks go last, after the player that may still point to one.
    delete m_pHead;
    delete m_pMotion;
    delete m_pMeshInstance;
    for (uint32_t i = 0; i < m_uAnimationCount; ++i)
        delete m_pAnimations[i];
}

CActor* CActor::LoadFromFile(const char* fileName, const char* actorName)
{
    const char* func = "CActor::LoadFromFile";
    if (!actorName)
        actorName = "";
    CFile* file = fileName ? CFileSystem::FindFile(fileName) : nullptr;
    if (!file || !file->Open())
    {
        CLog::Print("%s: failed to find '%s' file for actor '%s'", func, fileName ? fileName : "", actorName);
        return nullptr;
    }
    char* text = ReadText(file);
    // Closed before parsing, so none of the later early returns leaves the file open.
    file->Close();
    pugi::xml_document doc;
    // The parser works on its own copy of the text, so the block can be freed while the document
    // is still in use.
    const bool parsed = text && doc.load_string(text, ACT_PARSE_OPTIONS);
    if (text)
        ZONE_FREE(text);
    if (!parsed)
    {
        CLog::Print("%s: failed to parse file '%s'", func, fileName);
        return nullptr;
    }
    pugi::xml_node root = doc.child("actor");
    if (!root)
    {
        CLog::Print("%s: no <actor> node in file '%s'", func, fileName);
        return nullptr;
    }
    // A missing attribute reads as an empty string, not null.
    const char* meshName = root.attribute("meshinstance").value();
    CMeshInstance* mesh = CMeshInstance::Load(meshName);
    if (!mesh)
    {
        // A missing file is not reported by the mesh loader itself.
        CLog::Print("%s: failed to load mesh instance '%s' for actor '%s'", func, meshName, actorName);
        return nullptr;
    }
    CActor* actor = NEW CActor();
    if (!actor)
    {
        delete mesh;
        return nullptr;
    }
    StrCopyN(actor->m_szName, actorName, NAME_SIZE);
    actor->m_pMeshInstance = mesh;
    // The mesh gets the address of m_World, and SetTransform writes into that same matrix.
    mesh->SetTransform(&actor->m_World);

    if (CSkeleton* skeleton = mesh->GetSkeleton())
    {
        skeleton->UpdateLocalMatrices();
        skeleton->UpdateSkinMatrices();
        // Created only when there is a skeleton, which is why the Play methods test m_pMotion
        // before they use it.
        actor->m_pMotion = NEW CMotionCombine(skeleton);
        pugi::xml_attribute headBone = root.attribute("headbone");
        if (headBone)
        {
            const uint32_t bone = XmlAttrAsUint(headBone);
            // Each limit is used in both directions: a maxangv of 30 gives -30 to 30. A missing
            // attribute reads as 0.
            const float v = root.attribute("maxangv").as_float();
            const float h = root.attribute("maxangh").as_float();
            // The index comes from the file: one past the skeleton would reach outside its bones.
            if (bone < skeleton->GetBoneCount())
                actor->m_pHead = NEW CHeadController(skeleton, bone, -v, v, -h, h);
            else
                CLog::Print("%s: head bone %u is outside the skeleton of actor '%s' in file '%s'", func, bone,
                            actor->m_szName, fileName);
        }
    }
    mesh->Update(0.0f);

    bool full = false;
    for (pugi::xml_node node = root.child("animation"); node; node = node.next_sibling("animation"))
    {
        const char* animFile = node.attribute("file").value();
        if (actor->m_uAnimationCount >= uint32_t(MAX_ANIMATIONS))
        {
            // Logged once, however many entries follow. With 40 loadable animations, 32 are kept
            // and the other 8 give a single message.
            if (!full)
                CLog::Print("%s: more than %d animations in file '%s' for actor '%s', the rest are skipped",
                            func, MAX_ANIMATIONS, fileName, actor->m_szName);
            full = true;
            continue;
        }
        CFile* anim = CFileSystem::FindFile(animFile);
        CSampleTrack* track = anim ? LoadSampleTrack(anim) : nullptr;
        if (!track)
        {
            CLog::Print("%s: failed to load animation file '%s' for actor '%s'", func, animFile,
                        actor->m_szName);
            continue;
        }
        // From here the actor's destructor frees the track. The count grows only on success, so a
        // file that fails to load uses up no slot.
        actor->m_pAnimations[actor->m_uAnimationCount++] = track;
        pugi::xml_attribute type = node.attribute("type");
        // A track without a type, or with one other than idle and talk, joins no set and can be
        // played only by name.
        if (!type)
            continue;
        // A weight that is missing or is not a number reads as 0.
        if (strcmp(type.value(), "idle") == 0)
            actor->m_IdleSet.Add(track, node.attribute("weight").as_float());
        else if (strcmp(type.value(), "talk") == 0)
            actor->m_TalkSet.Add(track, node.attribute("weight").as_float());
    }
    // Done after the loop, when every weight has been added.
    actor->m_IdleSet.Normalize();
    actor->m_TalkSet.Normalize();
    return actor;
}

// Needs a motion player, which both callers check first. Without blend the blend time is 0 instead
// of BLEND_TIME.
void CActor::Start(CAnimationTrack* track, bool loop, bool blend)
{
    m_pCurrent = track;
    m_pMotion->SetTrack(track, blend ? BLEND_TIME : 0.0f, loop);
}

bool CActor::PlaySlot(uint32_t slot, bool loop, bool blend)
{
    const CAnimationSet& set = slot == SLOT_TALK ? m_TalkSet : m_IdleSet;
    // Any other slot has picked the idle set above, but it returns here before that set is used.
    if (slot != SLOT_IDLE && slot != SLOT_TALK)
        return false;
    CAnimationTrack* pick = set.Pick(m_pCurrent);
    // On failure the running track and the state stay as they were.
    if (!m_pMotion || !pick)
        return false;
    Start(pick, loop, blend);
    // STATE_TALKING is what makes Update start another talk animation when this one ends.
    m_uState = slot == SLOT_TALK ? STATE_TALKING : STATE_IDLE;
    return true;
}

CAnimationTrack* CActor::GetAnim(const char* name) const
{
    const char* wanted = name ? name : "";
    const int length = StrLen(wanted);
    char buffer[ANIM_NAME_SIZE + 5];
    bool fits = true;
    // Adds the extension when it is missing, so "walk" becomes "walk.mea". The name ".mea" has
    // only four characters and becomes ".mea.mea".
    if (length < 5 || strcmp(wanted + length - 4, ".mea") != 0)
    {
        // A name too long for any track is looked up unchanged: it cannot match either.
        fits = length + 4 < int(sizeof(buffer));
        // The buffer has 69 bytes, so the longest name that fits has 64 characters, plus four for
        // the extension and one for the zero.
        if (fits)
        {
            memcpy(buffer, wanted, size_t(length));
            memcpy(buffer + length, ".mea", 5);
            wanted = buffer;
        }
    }
    for (uint32_t i = 0; fits && i < m_uAnimationCount; ++i)
    {
        const char* trackName = m_pAnimations[i]->GetName();
        // The comparison is case-sensitive, and the first of several tracks with the same name
        // wins.
        if (trackName && strcmp(trackName, wanted) == 0)
            return m_pAnimations[i];
    }
    CLog::Print("%s: failed to find animation '%s' for actor '%s'", "CActor::GetAnim", name ? name : "",
                m_szName);
    return nullptr;
}

bool CActor::PlayAnimation(const char* name, bool loop, bool blend)
{
    CAnimationTrack* anim = GetAnim(name);
    if (!m_pMotion || !anim)
        return false;
    Start(anim, loop, blend);
    // Playing by name ends the talk chain, so the caller gets this animation's end event.
    m_uState = STATE_IDLE;
    return true;
}

const char* CActor::GetCurrentAnimationName() const
{
    CAnimationTrack* track = m_pMotion ? m_pMotion->GetTrack() : nullptr;
    return track ? track->GetName() : nullptr;
}

const AnimationEvent* CActor::Update(float dt, uint32_t* eventCount)
{
    uint32_t count = 0;
    if (m_pMeshInstance)
    {
        if (m_pMotion)
        {
            count = m_pMotion->Update(dt, nullptr);
            // Copied because the loop below removes entries and PlaySlot gives the motion player a
            // new track in the meantime.
            memcpy(m_Events, m_pMotion->GetEvents(), count * sizeof(AnimationEvent));
        }
        // While talking, an ending talk animation makes way for the next one unheard.
        for (uint32_t i = 0; m_uState == STATE_TALKING && i < count;)
        {
            if (m_Events[i].type != AnimationEvent::TYPE_ENDED)
            {
                ++i;
                continue;
            }
            // Played without looping, so that this animation also ends and leads to the next.
            PlaySlot(SLOT_TALK, false, true);
            // Closes the gap and leaves i alone, because the next event now stands at i. With
            // three events and an end at index 1, the third moves to index 1 and the count drops
            // to 2.
            memmove(&m_Events[i], &m_Events[i + 1], (count - i - 1) * sizeof(AnimationEvent));
            --count;
        }
        if (CSkeleton* skeleton = m_pMeshInstance->GetSkeleton())
        {
            // Runs after a possible track change and for hidden actors too. Hiding skips only the
            // mesh update below, so time and events go on.
            skeleton->UpdateLocalMatrices();
            skeleton->UpdateSkinMatrices();
        }
        if (m_uVisible)
            m_pMeshInstance->Update(dt);
    }
    if (eventCount)
        *eventCount = count;
    // Never null, even with no events, so callers must go by the count.
    return m_Events;
}
