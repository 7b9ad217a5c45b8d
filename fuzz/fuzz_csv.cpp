// The CSV parser on any text, then every cell through each getter and small buffers.
#include "engine/ecore/ccsvtable.h"
#include "fuzzsupport.h"

// Parses the same input twice, with the decimal comma off and then on; no cell value is compared,
// so only a crash or the closing zone check can fail a run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool decimalComma : {false, true})
    {
        CCsvTable table(';', decimalComma);
        table.Parse(reinterpret_cast<const char*>(data), uint32_t(size));
        // Both loops run one past the end: 2 rows and 3 columns also get row 2 and column 3.
        for (uint32_t r = 0; r <= table.GetRowCount(); ++r)
            for (uint32_t c = 0; c <= table.GetColumnCount(); ++c)
            {
                char small[8], large[4096];
                float f;
                int i;
                table.GetCell(c, r, small, sizeof(small));
                table.GetCell(c, r, large, sizeof(large));
                table.GetFloat(c, r, f);
                table.GetInt(c, r, i);
            }
        table.SetCell(0, 0, "replaced with a longer text than most cells");
    }
    FuzzCheckZoneEmpty();
    return 0;
}
