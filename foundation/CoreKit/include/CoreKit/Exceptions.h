// The exception family of the suite. Each carries one message, by convention "Class::method" of the
// operation that threw it, read through what(). Defined inline so every deliverable has the classes.
#pragma once

#include <stdexcept>
#include <string>

namespace Velmora {

// A macro generates each class from a name and a base, passing the message up the constructors
// until a standard exception stores it. The declarations below fix which handlers match: catching
// std::logic_error takes the misuse group, std::runtime_error the failures of system and files. A
// base must be declared before the classes built on it, and each use supplies the closing
// semicolon.
#define VELMORA_DECLARE_EXCEPTION(Name, Base)                                                                \
    class Name : public Base {                                                                               \
    public:                                                                                                  \
        explicit Name(const std::string& message) : Base(message) {}                                         \
        Name(const Name&) = default;                                                                         \
        Name& operator=(const Name&) = default;                                                              \
        ~Name() override = default;                                                                          \
    }

VELMORA_DECLARE_EXCEPTION(NullPointerException, std::logic_error);
VELMORA_DECLARE_EXCEPTION(NoSuchElementException, std::logic_error);
VELMORA_DECLARE_EXCEPTION(IllegalThreadStateException, std::logic_error);
VELMORA_DECLARE_EXCEPTION(IllegalArgumentException, std::invalid_argument);
VELMORA_DECLARE_EXCEPTION(IllegalStateException, std::domain_error);
// The two index classes are siblings, so a handler for one misses the other; std::out_of_range
// catches both.
VELMORA_DECLARE_EXCEPTION(ArrayIndexOutOfBoundsException, std::out_of_range);
VELMORA_DECLARE_EXCEPTION(StringIndexOutOfBoundsException, std::out_of_range);

// Not a std::bad_alloc, so a handler for that type does not catch it.
VELMORA_DECLARE_EXCEPTION(OutOfMemoryException, std::runtime_error);
VELMORA_DECLARE_EXCEPTION(SystemApiErrorException, std::runtime_error);
VELMORA_DECLARE_EXCEPTION(InvalidWindowException, std::runtime_error);
VELMORA_DECLARE_EXCEPTION(InstantiationException, std::runtime_error);
VELMORA_DECLARE_EXCEPTION(SingletonHasDestroyedException, std::runtime_error);

VELMORA_DECLARE_EXCEPTION(IOException, std::runtime_error);
VELMORA_DECLARE_EXCEPTION(FileErrorException, IOException);
VELMORA_DECLARE_EXCEPTION(FileOpenErrorException, FileErrorException);
VELMORA_DECLARE_EXCEPTION(FileReadErrorException, FileErrorException);
VELMORA_DECLARE_EXCEPTION(FileWriteErrorException, FileErrorException);
// Derives from IOException directly: a handler for FileErrorException misses a full disk, which
// LFile::CopyTo can report, while one for IOException catches both.
VELMORA_DECLARE_EXCEPTION(DiskFullException, IOException);

} // namespace Velmora
