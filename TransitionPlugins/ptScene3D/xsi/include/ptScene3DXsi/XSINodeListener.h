// The receiver of the dotXSI reader's walk: one operation per node class, each doing nothing here.
#pragma once

#include "ptScene3DXsi/SINodes.h"

namespace Velmora {

class XSINodeListener {
public:
    virtual ~XSINodeListener() = default;

    virtual void OnIKEffector(SI2D2JointIKEffector&) {}
    virtual void OnIKJoint(SI2D2JointIKJoint&) {}
    virtual void OnIKRoot(SI2D2JointIKRoot&) {}
    virtual void OnAmbience(SIAmbience&) {}
    virtual void OnAngle(SIAngle&) {}
    virtual void OnCamera(SICamera&) {}
    // Never called: the reader makes no camera animations.
    virtual void OnCameraAnimation(SICameraAnimation&) {}
    virtual void OnConstraint(SIConstraint&) {}
    virtual void OnCoordinateSystem(SICoordinateSystem&) {}
    virtual void OnEnvelope(SIEnvelope&) {}
    virtual void OnEnvelopeList(SIEnvelopeList&) {}
    virtual void OnFCurve(SIFCurve&) {}
    virtual void OnFog(SIFog&) {}
    virtual void OnLight(SILight&) {}
    virtual void OnMaterial(SIMaterial&) {}
    virtual void OnMaterialLibrary(SIMaterialLibrary&) {}
    virtual void OnMesh(SIMesh&) {}
    virtual void OnModel(SIModel&) {}
    virtual void OnScene(SIScene&) {}
    virtual void OnShape(SIShape&) {}
    virtual void OnShapeAnimation(SIShapeAnimation&) {}
    virtual void OnTexture2D(SITexture2D&) {}
    virtual void OnTransform(SITransform&) {}
    virtual void OnTransformAnimation(SITransformAnimation&) {}
    virtual void OnTriangleList(SITriangleList&) {}
    virtual void OnPolygonList(SIPolygonList&) {}
    virtual void OnTriStrip(SITriStrip&) {}
    virtual void OnTriStripList(SITriStripList&) {}
    virtual void OnRoot(SIRoot&) {}
    virtual void OnNull(SINull&) {}
    // Before each model's OnModel, and after everything below the model.
    virtual void OnBeginModel() {}
    virtual void OnEndModel() {}
    virtual void OnGlobalMaterial(SIGlobalMaterial&) {}
    virtual void OnVisibility(SIVisibility&) {}
    virtual void OnInstance(SIInstance&) {}
};

} // namespace Velmora
