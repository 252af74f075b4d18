#include "Platform/opengles/RenderTarget.h"

void CRenderTarget::CopyToTexture(CResourceObject_Texture&) const
{
}
