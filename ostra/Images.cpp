// Exported image-file creation.
#include "Api.h"

#include "ImageStore.h"

using namespace ostra;

OSTRA_API OSTRA_BOOL __stdcall OstraCreateImage(const wchar_t* Path, OSTRA_BOOL Overwrite, uint32_t ImageType,
                                                uint64_t Size, const wchar_t* Password, uint32_t AlgorithmId,
                                                uint32_t FileSystem, const char* Label) {
    return Guarded([&] {
        Transact("OstraCreateImage", [&](TEngineState&) {
            Require(Path && *Path);
            Require(ImageType == 1 || ImageType == 2);
            // FileSystem must be 0 to 3, and Size must be non-zero.
            Require(Size > 0 && AlgorithmId <= MaxAlgorithmId && FileSystem <= 3);
            TImageHeader header;
            header.ImageType = ImageType;
            header.VolumeSize = Size;
            header.FileSystem = FileSystem;
            header.AlgorithmId = AlgorithmId;
            // A label is kept only with a file system, and it is cut to ImageLabelBytes bytes.
            if (FileSystem != 0 && Label)
                header.Label = std::string(Label).substr(0, ImageLabelBytes);
            WriteImage(Path, header, std::string(), Password ? Password : L"", Overwrite != 0);
            // Returns false, so nothing is saved; Transact serves only for the lock and the
            // armed-fault check.
            return false;
        });
        return true;
    });
}
