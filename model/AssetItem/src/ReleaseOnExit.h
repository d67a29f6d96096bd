// ReleaseOnExit: calls Release on a reference-counted engine object when the scope ends.
#pragma once

namespace Velmora {

// For the objects of outside interfaces that are given back with Release instead of delete.
template <typename Object> class ReleaseOnExit {
public:
    explicit ReleaseOnExit(Object* object) : m_object(object) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { m_object->Release(); }

private:
    Object* m_object;
};

} // namespace Velmora
