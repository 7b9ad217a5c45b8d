#pragma once
// Fixture of the particle tests: a data folder that .emt files are written into by the kit, and
// emitters loaded from it; the scene camera is cleared afterwards.

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cparticleemitter.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/emtwriter.h"

#include <string>

class ParticleTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CRandom::SetSeed(12345);
    }
    void TearDown() override
    {
        CParticleEmitter::SetSceneCamera(nullptr);
        DataFolderTest::TearDown();
    }

    // Writes the file and rescans the data folder.
    void Put(const std::string& name, const vp3tools::EmtDesc& d, bool xml)
    {
        if (xml)
            WriteFile(name, vp3tools::WriteEmtXml(d));
        else
            WriteFile(name, vp3tools::WriteEmtBinary(d));
        Rescan();
    }
    void Rescan()
    {
        CFileSystem::Deinitialize();
        ASSERT_TRUE(Init());
    }
    CParticleEmitter* Make(const vp3tools::EmtDesc& d, bool xml = false)
    {
        Put("fx.emt", d, xml);
        CParticleEmitter* e = NEW CParticleEmitter;
        EXPECT_TRUE(e->Load("fx.emt"));
        return e;
    }
    static vp3tools::EmtDesc Plain(uint32_t maxparticles, float maxlifetime)
    {
        vp3tools::EmtDesc d;
        d.maxparticles = maxparticles;
        d.maxlifetime = maxlifetime;
        d.maxspeed = 100.0f;
        d.startradiusfrom = d.startradiusto = 1.0f;
        d.startspeedfrom = d.startspeedto = 1.0f;
        return d;
    }

    LogCapture m_Log;
};
