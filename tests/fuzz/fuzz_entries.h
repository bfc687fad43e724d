// The fuzzing entry points: each takes one input of any bytes, runs it through the
// library and returns; a broken invariant aborts. The libFuzzer targets call them, and
// the ordinary test run replays the saved crash inputs through them.

#ifndef VARNEL_TESTS_FUZZ_FUZZ_ENTRIES_H
#define VARNEL_TESTS_FUZZ_FUZZ_ENTRIES_H

#include <cstddef>
#include <cstdint>

namespace fuzz {

// OBJ text, a NUL byte, then MTL text. The MTL is saved under every plain name that an
// mtllib line of the OBJ gives (a name with backslashes also in the folders they name),
// and as "a.mtl". Loaded with both rules, on one thread
// and on several, from the file, from memory and with the libraries read through a
// readfile callback, which must all give the same model; then saved with everything it
// holds, which must read back as the same model.
void loadObjWithMtl(const uint8_t* data, size_t size);

// The whole input as the OBJ file, NUL bytes included; loaded as above.
void loadRawObj(const uint8_t* data, size_t size);

// The whole input as a raw PPM file.
void readRawPpm(const uint8_t* data, size_t size);

// Loads as loadObjWithMtl does, then fits, scales, flips, makes facet and vertex normals
// and texture coordinates, welds, writes and reads the file back: a model whose indices
// all name elements must read back with every vertex and triangle.
void operateOnModel(const uint8_t* data, size_t size);

// The entry point of the target named `name` (obj_mtl, obj_raw, ppm, operations), or
// null.
using Entry = void (*)(const uint8_t* data, size_t size);
Entry entryNamed(const char* name);

}  // namespace fuzz

#endif  // VARNEL_TESTS_FUZZ_FUZZ_ENTRIES_H
