#pragma once
// The renderer facade's state shared by its two files: ClientRenderer.cpp (the facade and the flushes) and
// ClientRenderer_Draw.cpp (vertex processing, attributes, draw calls, triangle depth sorting). Nothing outside the
// renderer includes it.

#include "Platform/opengles/ClientRenderer.h"
#include "Platform/opengles/ClientShader.h"
#include "framework/core/SharedObject.h"
#include "framework/graphics/ResourceObject_Material.h"

#include <vector>

namespace ClientRendererState
{
const int MaxActiveTextures = 8;

extern int MaxTextureStages;
extern CClientView* ClientView;
extern bool IDRenderingEnabled;

extern bool WorldMatrixDirty;
extern CMatrix4 WorldMatrix;
extern CMatrix4 ViewMatrix;
extern CMatrix4 WorldViewMatrix;
extern CMatrix4* const BoneMatrix;
extern ESkinningMode SkinningMode;
extern std::vector<LightInfo> ActiveLights;

// The draw path's state and the GL bindings it caches.
struct VertexStreamInfo
{
    CVertexBuffer* Buffer = nullptr;
    unsigned int ByteOffset = 0;
    unsigned int Stride = 0;
};
const unsigned int NumSupportedVertexStreams = 1;
extern VertexStreamInfo ActiveVertexStreams[16];
// Weak: a material that goes while it is active is never read afterwards.
extern CWeakPointer<CResourceObject_Material> ActiveMaterial;
extern CIndexBuffer* ActiveIndexBuffer;
extern CVertexBuffer* ActiveColorBuffer;
extern unsigned int BoundVertexVBO;
extern unsigned int BoundIndexVBO;
extern bool ClientStateEnabled_VertexArray;
extern bool ClientStateEnabled_NormalArray;
extern bool ClientStateEnabled_ColorArray;
extern int ClientStateEnabled_NumTexCoords;
extern int ClientStateEnabled_NumActiveShaderStages;

// Weak: a technique may go, and its program with it, while it is still the current one.
extern CWeakPointer<CClientShader> CurrentClientShader;
extern unsigned int UVSource[MaxActiveTextures];
extern bool DepthSortingOn;

// Lighting on or off in the current program; nothing while there is none.
void EnableLights(bool enable);
// Sends the viewport, scissor, matrices and clip planes that changed.
void FlushMatrices();
// Sends the ambient light and the lights in use; whether any light took part.
bool FlushLights();
// Sends that pass of the active material: program, render states, textures, texture matrices.
void FlushMaterial(unsigned int pass);
} // namespace ClientRendererState
