#pragma once

// CPictureHolder: makes and keeps a picture object, for a control that hands pictures out (a frame
// grabbed as a bitmap) or keeps one as a property.

#include "platform/automation/StdPicture.h"
#include "platform/core/WinTypes.h"

namespace fk::framework {

using win::BOOL;

class CPictureHolder {
public:
    // A picture that holds no image.
    BOOL CreateEmpty();
    // A bitmap picture of hbm (the palette is not used). With bTransferOwnership the picture deletes
    // the bitmap when it goes; otherwise the bitmap stays its owner's and must outlive the picture.
    // FALSE, leaving the holder as it was, for a handle that is not a bitmap.
    BOOL CreateFromBitmap(win::HBITMAP hbm, win::HPALETTE hpal = nullptr, BOOL bTransferOwnership = win::FALSE);

    // The picture's dispatch interface (a new reference), or null when the holder is empty.
    com::ComPtr<com::IDispatch> GetPictureDispatch() const;
    // PICTYPE_NONE, PICTYPE_BITMAP, or PICTYPE_UNINITIALIZED when nothing was created.
    std::int16_t GetType() const;

    com::ComPtr<com::StdPicture> m_pPict;
};

} // namespace fk::framework
