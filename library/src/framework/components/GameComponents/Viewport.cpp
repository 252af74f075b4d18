#include "framework/components/GameComponents/Viewport.h"

void CViewport::Render(bool)
{
}

CRenderTarget* CViewport::GetRenderTarget() const
{
    return nullptr;
}
