/*
 * Turns the text of recognised scene templates into nodes. StartTemplate matches a line against
 * one of two keyword tables and makes a reading, which receives the template's lines, numbers
 * their tokens and stores them in a node by number. Finish then hands the node over. Most readings
 * pair the generic FieldReading with a fill type that knows one template's layout; the texture
 * reading numbers its fields itself. Since meaning comes from position, values that later tokens
 * depend on, such as counts and attribute words, have to come first.
 */
#include "Templates.h"

#include "XsiText.h"
#include "ptScene3DXsi/SINodes.h"
#include "ptScene3DXsi/XSIParser.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace Velmora::Xsi {

// `count_` runs on from line to line, so a token's index is its place in the whole template and
// line breaks carry no meaning.
void TemplateReading::Line(std::string_view line) {
    ForEachToken(line, [this](std::string_view token) { Token(count_++, token); });
}

namespace {

std::string Text(std::string_view token) { return std::string(token); }

// Tokens first, first + 1, ... of a template fill x, y, z (or r, g, b).
void Fill3(int index, int first, std::string_view token, float& x, float& y, float& z) {
    // `index` must lie between `first` and `first` + 2, which the callers' range checks ensure:
    // index 6 with first 5 fills y.
    float* fields[] = {&x, &y, &z};
    *fields[index - first] = ToFloat(token);
}

// True for node types derived from SIParent, the ones that can hold children.
template <class Node>
constexpr bool kContainer = std::is_base_of_v<SIParent, Node>;

// A template whose tokens each fill one field, read by `Fill::Token(node, index, token, context)`;
// `Fill::Finish(node, context)`, when there is one, runs when the template ends.
template <class Node, class Fill>
class FieldReading final : public TemplateReading {
public:
    explicit FieldReading(ReadingContext& context) : context_(context) {}
    bool IsContainer() const override { return kContainer<Node>; }
    std::unique_ptr<SI> Finish() override {
        // A fill without a Finish has this branch discarded at compile time. The call has to come
        // before the node is given away, since it works on `*node_`.
        if constexpr (requires(Fill fill, Node& node, ReadingContext& context) { fill.Finish(node, context); }) {
            fill_.Finish(*node_, context_);
        }
        // Ownership passes to the caller and `node_` becomes null, so no token may follow and
        // Finish may run just once. The node itself keeps its address, so a pointer taken in the
        // fill's Finish stays good.
        return std::move(node_);
    }

private:
    void Token(int index, std::string_view token) override { fill_.Token(*node_, index, token, context_); }

    ReadingContext& context_;
    // Made up front, so a template that ends early still yields a node, with defaults in the
    // fields it didn't reach.
    std::unique_ptr<Node> node_ = std::make_unique<Node>();
    Fill fill_;
};

// Templates whose token 1 is the name and whose other tokens `Fields` reads.
template <class Node, void (*Fields)(Node&, int, std::string_view)>
struct Named {
    // Token 0, the keyword, is dropped and token 1 is the name, so `Fields` sees indices from 2
    // up. The field functions used with it rely on this for the lower bound of their first range.
    void Token(Node& node, int index, std::string_view token, ReadingContext&) {
        if (index == 1) {
            node.SetName(Text(token));
        } else if (index > 1) {
            Fields(node, index, token);
        }
    }
};

// Templates without a name: every token after the keyword is a field.
template <class Node, void (*Fields)(Node&, int, std::string_view)>
struct Unnamed {
    // Here `Fields` sees indices from 1 up, so a function written for Named can't be moved over
    // without renumbering its fields.
    void Token(Node& node, int index, std::string_view token, ReadingContext&) {
        if (index > 0) {
            Fields(node, index, token);
        }
    }
};

// For templates of which just the name is kept; further tokens are ignored.
template <class Node>
void NoFields(Node&, int, std::string_view) {}

void SceneFields(SIScene& node, int index, std::string_view token) {
    switch (index) {
    case 2: node.timing = Text(token); break;
    case 3: node.startFrame = ToInt(token); break;
    case 4: node.endFrame = ToInt(token); break;
    case 5: node.frameRate = ToFloat(token); break;
    default: break;
    }
}

void CoordinateSystemFields(SICoordinateSystem& node, int index, std::string_view token) {
    // Tokens 2 to 7 fill axes 0 to 5; the upper bound keeps surplus tokens from writing past them.
    if (index >= 2 && index <= 7) {
        node.axes[static_cast<size_t>(index - 2)] = ToInt(token);
    }
}

void AngleFields(SIAngle& node, int index, std::string_view token) {
    if (index == 1) {
        node.unit = ToInt(token);
    }
}

void AmbienceFields(SIAmbience& node, int index, std::string_view token) {
    // Unnamed passes nothing below 1, so Fill3 never gets an index before its first.
    if (index <= 3) {
        Fill3(index, 1, token, node.color.r, node.color.g, node.color.b);
    }
}

void FogFields(SIFog& node, int index, std::string_view token) {
    if (index == 1) {
        node.firstCode = ToInt(token);
    } else if (index == 2) {
        node.secondCode = ToInt(token);
    } else if (index <= 5) {
        // Tokens 1 and 2 were taken above, so this range is 3 to 5.
        Fill3(index, 3, token, node.color.r, node.color.g, node.color.b);
    } else if (index == 6) {
        node.nearDistance = ToFloat(token);
    } else if (index == 7) {
        node.farDistance = ToFloat(token);
    }
}

void CameraFields(SICamera& node, int index, std::string_view token) {
    // Named passes nothing below 2, so this range is 2 to 4, and each later test starts where the
    // one before it ended. Changing their order would send tokens to the wrong fields.
    if (index <= 4) {
        Fill3(index, 2, token, node.position.x, node.position.y, node.position.z);
    } else if (index <= 7) {
        Fill3(index, 5, token, node.interest.x, node.interest.y, node.interest.z);
    } else if (index == 8) {
        node.roll = ToFloat(token);
    } else if (index == 9) {
        node.fieldOfView = ToFloat(token);
    } else if (index == 10) {
        node.nearPlane = ToFloat(token);
    } else if (index == 11) {
        node.farPlane = ToFloat(token);
    }
}

void LightFields(SILight& node, int index, std::string_view token) {
    if (index == 2) {
        node.type = ToInt(token);
    } else if (index <= 5) {
        Fill3(index, 3, token, node.color.r, node.color.g, node.color.b);
    } else if (index <= 8) {
        // The same three tokens are a position for types 0 and 2 and an orientation for other
        // types, so the type, token 2, must already be stored.
        SIVector3& target = node.type == 0 || node.type == 2 ? node.position : node.orientation;
        Fill3(index, 6, token, target.x, target.y, target.z);
    } else if (index <= 11) {
        Fill3(index, 9, token, node.interest.x, node.interest.y, node.interest.z);
    } else if (index == 12) {
        node.coneAngle = ToFloat(token);
        // Records that the token was present, which the value alone couldn't show.
        node.hasConeAngle = true;
    } else if (index == 13) {
        node.spreadAngle = ToFloat(token);
    }
}

void MaterialLibraryFields(SIMaterialLibrary& node, int index, std::string_view token) {
    if (index == 2) {
        node.materialCount = ToInt(token);
    }
}

void MaterialFields(SIMaterial& node, int index, std::string_view token) {
    if (index <= 4) {
        Fill3(index, 2, token, node.faceColor.r, node.faceColor.g, node.faceColor.b);
    } else if (index == 5) {
        node.faceColor.a = ToFloat(token);
    } else if (index == 6) {
        node.power = ToFloat(token);
    } else if (index <= 9) {
        Fill3(index, 7, token, node.specular.r, node.specular.g, node.specular.b);
    } else if (index <= 12) {
        Fill3(index, 10, token, node.emissive.r, node.emissive.g, node.emissive.b);
    } else if (index == 13) {
        node.shadingModel = ToInt(token);
        // The shading model comes after the emissive colour, so the replacement has to wait until
        // here. With model 3 and a face colour of 0.8, 0.2, 0.1, those three become the emissive
        // colour and just its alpha survives. A template that ends before token 13 keeps the
        // emissive colour it read.
        if (node.shadingModel == 0 || node.shadingModel == 3) {
            node.emissive = SIColor{node.faceColor.r, node.faceColor.g, node.faceColor.b, node.emissive.a};
        }
    } else if (index <= 16) {
        Fill3(index, 14, token, node.ambient.r, node.ambient.g, node.ambient.b);
    }
}

// Reads its own name instead of going through Named, because it also needs the context, which
// Named doesn't pass to its field function.
struct TransformFill {
    void Token(SITransform& node, int index, std::string_view token, ReadingContext& context) {
        if (index == 1) {
            node.SetName(Text(token));
            // A base-pose transform marks the model's ordinary transform, read before it.
            if (Holds(token, "BASEPOSE")) {
                // The node being read still belongs to its reading and isn't in the tree yet, so
                // the search can't return it. With no earlier transform, nothing is marked.
                if (auto* earlier = context.current->FindChildOfType<SITransform>()) {
                    earlier->hasBasePose = true;
                }
            }
        } else if (index >= 2 && index <= 4) {
            // The lower bounds are spelled out because token 0 gets this far too, and would make
            // Fill3 step before its table.
            Fill3(index, 2, token, node.scaling.x, node.scaling.y, node.scaling.z);
        } else if (index >= 5 && index <= 7) {
            Fill3(index, 5, token, node.rotation.x, node.rotation.y, node.rotation.z);
        } else if (index >= 8 && index <= 10) {
            Fill3(index, 8, token, node.translation.x, node.translation.y, node.translation.z);
        }
    }
};

void GlobalMaterialFields(SIGlobalMaterial& node, int index, std::string_view token) {
    if (index == 1) {
        node.materialName = Text(token);
    } else if (index == 2) {
        // A word that matches none of the three leaves `propagation` at its default.
        if (Holds(token, "BRANCH")) {
            node.propagation = 1;
        } else if (Holds(token, "LOCAL")) {
            node.propagation = 2;
        } else if (Holds(token, "INHERITED")) {
            node.propagation = 3;
        }
    }
}

void VisibilityFields(SIVisibility& node, int index, std::string_view token) {
    if (index == 1) {
        node.visible = ToBool(token);
    }
}

void InstanceFields(SIInstance& node, int index, std::string_view token) {
    if (index == 2) {
        node.modelName = Text(token);
    }
}

// A shape's arrays after token 3: an element count, a type word and that many elements, again and
// again.
struct ShapeFill {
    // The state moves from Count to Type to Element, and back to Count once `remaining` reaches 0.
    // Nothing has no way out: the rest of the shape's tokens are ignored.
    enum class Expect { Count, Type, Element, Nothing };
    Expect expect = Expect::Count;
    // Whole elements still to come, not tokens.
    int64_t remaining = 0;
    int width = 0; // values of one element, its index included
    int kind = 0;  // 0 positions, 1 normals, 2 colours, 3 UVs
    // Room for the widest element, an indexed colour: one index and four components.
    float values[5] = {};
    int filled = 0;

    void Token(SIShape& node, int index, std::string_view token, ReadingContext&) {
        if (index == 1) {
            node.SetName(Text(token));
        } else if (index == 2) {
            node.arrayCount = ToInt(token);
        } else if (index == 3) {
            node.layout = Text(token);
            // The comparison is exact, so any other layout word means elements without an index.
            // It must be settled before the first array, since it changes how many tokens an
            // element takes.
            node.indexed = token == "INDEXED";
        } else if (index > 3) {
            Array(node, token);
        }
    }

    void Array(SIShape& node, std::string_view token) {
        switch (expect) {
        case Expect::Count:
            remaining = ToInt(token);
            expect = Expect::Type;
            break;
        case Expect::Type: {
            static constexpr std::string_view kTypes[] = {"POSITION", "NORMAL", "COLOR", "TEX_COORD_UV"};
            static constexpr int kWidths[] = {3, 3, 4, 2};
            int* counts[] = {&node.positionCount, &node.normalCount, &node.colorCount, &node.uvCount};
            // -1 stands for no match and also keeps the loop running, so the first type word found
            // wins.
            kind = -1;
            for (int at = 0; at < 4 && kind < 0; ++at) {
                if (Holds(token, kTypes[at])) {
                    kind = at;
                }
            }
            if (kind < 0) {
                // An array of a type the reader does not know: its elements cannot be told apart.
                expect = Expect::Nothing;
                break;
            }
            *counts[kind] = static_cast<int>(remaining);
            // An indexed UV takes 3 tokens, a plain normal 3 and an indexed colour 5.
            width = kWidths[kind] + (node.indexed ? 1 : 0);
            filled = 0;
            // An empty array has no element tokens, so the token after its type word is already
            // the next count; waiting for an element would swallow it.
            expect = remaining > 0 ? Expect::Element : Expect::Count;
            break;
        }
        case Expect::Element:
            values[filled++] = ToFloat(token);
            if (filled == width) {
                // The leading index is skipped and not passed on, so elements are added in file
                // order. In an indexed UV array, "7 0.25 0.5" drops the 7 and adds (0.25, 0.5).
                const float* v = values + (node.indexed ? 1 : 0);
                switch (kind) {
                case 0: node.AddPosition({v[0], v[1], v[2]}); break;
                case 1: node.AddNormal({v[0], v[1], v[2]}); break;
                case 2: node.AddColor({v[0], v[1], v[2], v[3]}); break;
                default: node.AddUv({v[0], v[1]}); break;
                }
                filled = 0;
                // Counted down per finished element; the next token is then read as a new array's
                // count.
                if (--remaining == 0) {
                    expect = Expect::Count;
                }
            }
            break;
        case Expect::Nothing:
            break;
        }
    }
};

// Index blocks of `length` indices each after the fixed fields: vertex indices, then those of the
// normals, colours and UVs that the attribute word names.
void IndexBlock(SIIndexLists& lists, const std::string& attributes, int64_t length, int64_t position,
                std::string_view token) {
    // A length of 0 would divide by zero below, and a small negative position would round to block
    // 0 and pass for a vertex index.
    if (length <= 0 || position < 0) {
        return;
    }
    // The table is packed: an attribute that isn't named takes no slot, so block numbers count
    // just the blocks that are present. The order of the tests below is the order of the blocks in
    // the file.
    void (SIIndexLists::*adds[4])(int) = {&SIIndexLists::AddVertexIndex, nullptr, nullptr, nullptr};
    int present = 1;
    if (Holds(attributes, "NORMAL")) {
        adds[present++] = &SIIndexLists::AddNormalIndex;
    }
    if (Holds(attributes, "COLOR")) {
        adds[present++] = &SIIndexLists::AddColorIndex;
    }
    if (Holds(attributes, "TEX_COORD_UV")) {
        adds[present++] = &SIIndexLists::AddUvIndex;
    }
    // With length 6 and attributes naming normals and UVs, position 13 gives block 13 / 6 = 2, the
    // UVs. Tokens from position 18 on fall in block 3 or later and are ignored.
    const int64_t block = position / length;
    if (block < present) {
        (lists.*adds[block])(ToInt(token));
    }
}

void TriangleListFields(SITriangleList& node, int index, std::string_view token) {
    if (index == 1) {
        node.triangleCount = ToInt(token);
    } else if (index == 2) {
        node.attributes = Text(token);
    } else if (index == 3) {
        node.materialName = Text(token);
    } else if (index > 3) {
        // A block has three indices per triangle, and the first block starts at token 4. For two
        // triangles, tokens 4 to 9 are vertex indices and 10 to 15 belong to the first named
        // attribute. The product is taken in 64 bits so that a large count can't overflow.
        IndexBlock(node, node.attributes, 3 * int64_t{node.triangleCount}, index - 4, token);
    }
}

struct PolygonListFill {
    // Kept in the fill and not in the node, since it serves just to find where the index blocks
    // start.
    int polygons = 0;

    void Token(SIPolygonList& node, int index, std::string_view token, ReadingContext&) {
        if (index == 1) {
            polygons = ToInt(token);
        } else if (index == 2) {
            node.attributes = Text(token);
        } else if (index == 3) {
            node.materialName = Text(token);
        } else if (index == 4) {
            node.totalVertexCount = ToInt(token);
        } else if (index == 5) {
            // The first polygon's count, the one that is kept.
            node.polygonVertexCount = ToInt(token);
        } else if (index > 5) {
            // The other polygons' vertex counts stand before the index blocks and are passed over.
            const int64_t first = 5 + (polygons > 1 ? int64_t{polygons} : 1);
            // With 3 polygons the counts are tokens 5, 6 and 7, so the blocks start at token 8:
            // token 7 gives position -1, which IndexBlock refuses, and token 8 gives 0.
            IndexBlock(node, node.attributes, node.totalVertexCount, index - first, token);
        }
    }
};

// Reads the list's own fields; the indices come from the SI_TriStrip templates, which have their
// own reading.
void TriStripListFields(SITriStripList& node, int index, std::string_view token) {
    if (index == 1) {
        node.stripCount = ToInt(token);
    } else if (index == 2) {
        node.attributes = Text(token);
    } else if (index == 3) {
        node.materialName = Text(token);
    }
}

void TriStripFields(SITriStrip& node, int index, std::string_view token) {
    if (index == 1) {
        node.vertexCount = ToInt(token);
        return;
    }
    // Four blocks of n: vertex, normal, colour and UV indices, whatever the list's attribute word.
    const int64_t n = node.vertexCount;
    const int64_t position = index - 2;
    // The first test prevents a division by zero, and the last keeps `position / n` within the
    // table's four entries. For n = 5, tokens 2 to 6 are vertex indices, 7 to 11 normals, 12 to 16
    // colours and 17 to 21 UVs.
    if (n <= 0 || position < 0 || position >= 4 * n) {
        return;
    }
    void (SIIndexLists::*adds[4])(int) = {&SIIndexLists::AddVertexIndex, &SIIndexLists::AddNormalIndex,
                                          &SIIndexLists::AddColorIndex, &SIIndexLists::AddUvIndex};
    (node.*adds[position / n])(ToInt(token));
}

void ShapeAnimationFields(SIShapeAnimation& node, int index, std::string_view token) {
    if (index == 2) {
        node.interpolation = Text(token);
    } else if (index == 3) {
        node.keyShapeCount = ToInt(token);
    }
}

void TransformAnimationFields(SITransformAnimation& node, int index, std::string_view token) {
    if (index == 2) {
        node.value = ToInt(token);
    }
}

// A curve's keys: d x v + 1 floats each, every complete group up to the closing brace.
struct FCurveFill {
    // The floats of the key being gathered; a group still incomplete when the template ends is
    // never added to the node.
    std::vector<float> key;

    void Token(SIFCurve& node, int index, std::string_view token, ReadingContext&) {
        switch (index) {
        case 0: break;
        case 1: node.SetName(Text(token)); break;
        case 2: node.objectName = Text(token); break;
        case 3: node.parameterName = Text(token); break;
        case 4: node.interpolation = Text(token); break;
        case 5: node.dimensions = ToInt(token); break;
        case 6: node.valuesPerDimension = ToInt(token); break;
        case 7: node.keyCount = ToInt(token); break;
        default: {
            // One dimension of three values makes keys of 4 floats, so tokens 8 to 11 form the
            // first key. `keyCount` is stored but doesn't limit how many keys are read.
            const int64_t values = int64_t{node.dimensions} * node.valuesPerDimension;
            if (values < 0) {
                return; // no key has a negative number of values
            }
            key.push_back(ToFloat(token));
            if (static_cast<int64_t>(key.size()) == values + 1) {
                node.AddKey(std::move(key));
                // A moved-from vector may hold anything, so it is emptied explicitly before the
                // next key's size is measured.
                key = {};
            }
            break;
        }
        }
    }
};

void EnvelopeListFields(SIEnvelopeList& node, int index, std::string_view token) {
    if (index == 1) {
        node.envelopeCount = ToInt(token);
    }
}

// An envelope: its model's and deformer's names, its vertex count and (vertex index, percent) pairs.
// It joins the model's envelope list when it is finished, so an envelope cut short by the end of the
// file leaves nothing behind in the model.
struct EnvelopeFill {
    // Null until token 3, and after it too when no model has the name. The weights are then still
    // read, but the envelope joins no model's list.
    SIModel* model = nullptr;
    SIVertexWeight weight;
    // Counts the pairs read, not those stored: AddWeight compares it with the vertex count to drop
    // surplus pairs.
    int pairs = 0;

    void Token(SIEnvelope& node, int index, std::string_view token, ReadingContext& context) {
        if (index == 1) {
            node.modelName = Text(token);
        } else if (index == 2) {
            node.deformerName = Text(token);
        } else if (index == 3) {
            node.vertexCount = ToInt(token);
            model = context.parser.FindModel(node.modelName);
            if (model != nullptr) {
                // The place the envelope would take if it were added now; Finish overwrites it
                // with the one it really gets.
                node.modelPosition = static_cast<int>(model->GetEnvelopes().size());
            }
        } else if (index > 3 && node.vertexCount != 0) {
            // The distance from token 4 tells the halves of a pair apart: even is a vertex index,
            // odd its percent. The index waits in `weight` until the percent arrives, so "12 75"
            // stores 0.75 for vertex 12.
            if ((index - 4) % 2 == 0) {
                weight.vertexIndex = ToInt(token);
            } else {
                weight.SetWeight(ToFloat(token));
                node.AddWeight(pairs++, weight);
            }
        }
    }

    // The model keeps the node's address, which holds good because FieldReading passes on the same
    // heap object.
    void Finish(SIEnvelope& node, ReadingContext&) {
        if (model != nullptr) {
            model->enveloped = true;
            node.modelPosition = model->AddEnvelope(node);
        }
    }
};

void ConstraintFields(SIConstraint& node, int index, std::string_view token) {
    if (index == 2) {
        node.objectName = Text(token);
    } else if (index == 3) {
        node.type = Text(token);
    } else if (index == 4) {
        node.objectCount = ToInt(token);
    } else if (index > 4) {
        // Every token from 5 on is taken as a name; `objectCount` isn't used as a limit.
        node.constrainingObjects.push_back(Text(token));
    }
}

void IKRootFields(SI2D2JointIKRoot& node, int index, std::string_view token) {
    if (index <= 4) {
        // Named starts at token 2, so the slots are 0 to 2. These values stay text, while the
        // joint's are converted to floats.
        node.values[static_cast<size_t>(index - 2)] = Text(token);
    }
}

void IKJointFields(SI2D2JointIKJoint& node, int index, std::string_view token) {
    if (index <= 4) {
        node.values[static_cast<size_t>(index - 2)] = ToFloat(token);
    }
}

void IKEffectorFields(SI2D2JointIKEffector& node, int index, std::string_view token) {
    if (index == 2) {
        node.value = ToInt(token);
    }
}

// A texture's fields are numbered from 0 with the first token of the line after its header line: a
// line whose first token begins with "SI_" (the header line) gives only the name, its second token.
class TextureReading final : public TemplateReading {
public:
    bool IsContainer() const override { return false; }
    // Takes the place of the base class's numbering: `field_` advances just for lines that aren't
    // headers, so the keyword and name don't shift the fields.
    void Line(std::string_view line) override {
        int at = 0;
        bool header = false;
        ForEachToken(line, [&](std::string_view token) {
            // `at` is raised within the test, so it is already 2 while the second token is
            // handled. The first token decides for the whole line.
            if (at++ == 0) {
                header = token.starts_with("SI_");
            }
            if (!header) {
                Token(field_++, token);
            } else if (at == 2) {
                node_->SetName(Text(token));
            }
        });
    }
    std::unique_ptr<SI> Finish() override { return std::move(node_); }

private:
    void Token(int index, std::string_view token) override {
        SITexture2D& t = *node_;
        // The three tables map runs of fields to members in file order: `ints` takes fields 1 to
        // 7, `floats` 13 to 16 and `blends` 34 to 40. Moving an entry changes which token it
        // receives.
        int* ints[] = {&t.mappingType, &t.width, &t.height, &t.cropUMin, &t.cropUMax, &t.cropVMin, &t.cropVMax};
        float* floats[] = {&t.uScale, &t.vScale, &t.uOffset, &t.vOffset};
        float* blends[] = {&t.blending, &t.ambient,      &t.diffuse,      &t.specular,
                           &t.transparency, &t.reflectivity, &t.roughness};
        if (index == 0) {
            t.imageName = Text(token);
        } else if (index <= 7) {
            *ints[index - 1] = ToInt(token);
        } else if (index == 8) {
            t.uvSwap = ToBool(token);
        } else if (index == 9) {
            t.uRepeat = ToInt(token);
        } else if (index == 10) {
            t.vRepeat = ToInt(token);
        } else if (index == 11) {
            t.uAlternate = ToBool(token);
        } else if (index == 12) {
            t.vAlternate = ToBool(token);
        } else if (index <= 16) {
            *floats[index - 13] = ToFloat(token);
        } else if (index <= 32) {
            // The 16 values, fields 17 to 32, are gathered aside and copied over with the last
            // one, so a matrix cut short leaves the node's own untouched.
            matrix_[static_cast<size_t>(index - 17)] = ToFloat(token);
            if (index == 32) {
                t.projectionMatrix = matrix_;
            }
        } else if (index == 33) {
            t.blendingType = ToInt(token);
        } else if (index <= 40) {
            *blends[index - 34] = ToFloat(token);
        } else if (index == 41 && Holds(token, "PROJECTION")) {
            t.projection = true;
        }
    }

    std::unique_ptr<SITexture2D> node_ = std::make_unique<SITexture2D>();
    std::array<float, 16> matrix_{};
    // The next field's number, kept from one line to the next.
    int field_ = 0;
};

// A plain function for each pair of types, so that its address can stand in the keyword tables as
// a Factory.
template <class Node, class Fill>
std::unique_ptr<TemplateReading> Make(ReadingContext& context) {
    return std::make_unique<FieldReading<Node, Fill>>(context);
}

using Factory = std::unique_ptr<TemplateReading> (*)(ReadingContext&);

struct Recognised {
    // Looked for anywhere in the line, not as a whole word. A line with "SI_ShapeAnimation" also
    // holds "SI_Shape", so the longer keyword needs the earlier entry. "SI_EnvelopeList" likewise
    // holds "SI_Envelope" from the late table, so such a line has to be tried against the early
    // table first.
    std::string_view keyword;
    Factory make;
};

// In the order the reader tests them; the first keyword the line holds decides. A keyword that
// another holds comes after it.
const Recognised kEarly[] = {
    {"SI_Model", Make<SIModel, Named<SIModel, NoFields<SIModel>>>},
    {"SI_Mesh", Make<SIMesh, Named<SIMesh, NoFields<SIMesh>>>},
    {"SI_MaterialLibrary", Make<SIMaterialLibrary, Named<SIMaterialLibrary, MaterialLibraryFields>>},
    {"SI_EnvelopeList", Make<SIEnvelopeList, Unnamed<SIEnvelopeList, EnvelopeListFields>>},
    {"SI_TriStripList", Make<SITriStripList, Unnamed<SITriStripList, TriStripListFields>>},
    {"SI_TransformAnimation",
     Make<SITransformAnimation, Named<SITransformAnimation, TransformAnimationFields>>},
    {"SI_Material", Make<SIMaterial, Named<SIMaterial, MaterialFields>>},
    {"SI_Camera", Make<SICamera, Named<SICamera, CameraFields>>},
    {"SI_Light", Make<SILight, Named<SILight, LightFields>>},
    {"SI_ShapeAnimation", Make<SIShapeAnimation, Named<SIShapeAnimation, ShapeAnimationFields>>},
    {"SI_Visibility", Make<SIVisibility, Unnamed<SIVisibility, VisibilityFields>>},
    {"SI_TriStrip", Make<SITriStrip, Unnamed<SITriStrip, TriStripFields>>},
    {"SI_Scene", Make<SIScene, Named<SIScene, SceneFields>>},
    {"SI_CoordinateSystem", Make<SICoordinateSystem, Named<SICoordinateSystem, CoordinateSystemFields>>},
    {"SI_Angle", Make<SIAngle, Unnamed<SIAngle, AngleFields>>},
    {"SI_Ambience", Make<SIAmbience, Unnamed<SIAmbience, AmbienceFields>>},
    {"SI_Fog", Make<SIFog, Unnamed<SIFog, FogFields>>},
    {"SI_Transform", Make<SITransform, TransformFill>},
    {"SI_GlobalMaterial", Make<SIGlobalMaterial, Unnamed<SIGlobalMaterial, GlobalMaterialFields>>},
    {"SI_Shape", Make<SIShape, ShapeFill>},
    {"SI_TriangleList", Make<SITriangleList, Unnamed<SITriangleList, TriangleListFields>>},
    {"SI_PolygonList", Make<SIPolygonList, PolygonListFill>},
    {"SI_Texture2D", [](ReadingContext&) -> std::unique_ptr<TemplateReading> {
         // TextureReading takes no context, so Make doesn't fit; a lambda without captures
         // converts to the same function pointer type.
         return std::make_unique<TextureReading>();
     }},
    {"SI_2D_2Joint_IK_Root", Make<SI2D2JointIKRoot, Named<SI2D2JointIKRoot, IKRootFields>>},
    {"SI_2D_2Joint_IK_Joint", Make<SI2D2JointIKJoint, Named<SI2D2JointIKJoint, IKJointFields>>},
    {"SI_2D_2Joint_IK_Effector", Make<SI2D2JointIKEffector, Named<SI2D2JointIKEffector, IKEffectorFields>>},
    {"SI_FCurve", Make<SIFCurve, FCurveFill>},
};

// Tested after the header line.
const Recognised kLate[] = {
    {"SI_Envelope", Make<SIEnvelope, EnvelopeFill>},
    {"SI_Null", Make<SINull, Named<SINull, NoFields<SINull>>>},
    {"SI_Instance", Make<SIInstance, Named<SIInstance, InstanceFields>>},
    {"SI_Constraint", Make<SIConstraint, Named<SIConstraint, ConstraintFields>>},
};

// The mesh's sub-templates, which hold "SI_Mesh" but are skipped.
bool IsMeshPart(std::string_view line) {
    return Holds(line, "SI_MeshFace") || Holds(line, "SI_MeshNormals") || Holds(line, "SI_MeshTextureCoords") ||
           Holds(line, "SI_MeshVertexColors");
}

} // namespace

// Returns null when no keyword fits, which leaves the line to the caller. `late` picks the table,
// and the spans give the two arrays, which differ in length, one common type. The context is
// passed on by reference and has to outlive the reading.
std::unique_ptr<TemplateReading> StartTemplate(std::string_view line, bool late, ReadingContext& context) {
    for (const Recognised& recognised : late ? std::span<const Recognised>(kLate) : std::span<const Recognised>(kEarly)) {
        if (Holds(line, recognised.keyword)) {
            if (recognised.keyword == "SI_Mesh" && IsMeshPart(line)) {
                // Goes on to the remaining keywords instead of giving up at once; a line that
                // names nothing but a mesh part matches none of them and ends in null.
                continue;
            }
            return recognised.make(context);
        }
    }
    return nullptr;
}

} // namespace Velmora::Xsi
