#pragma once
// An image button that can be dragged.

#include "engine/gui/cdragctrl.h"
#include "engine/gui/cimagebtnctrl.h"

class CDragBtnCtrl : public CImageBtnCtrl, public CDragCtrl
{
public:
    explicit CDragBtnCtrl(const char* name);

    void Render() override;
    bool Load_Bin(CFile* file) override;
    // The drag, then the image button's update and result.
    bool Update(float dt) override;
};
