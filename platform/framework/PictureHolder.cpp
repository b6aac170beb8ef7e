/*
 * Creates the holder's picture object, either empty or wrapping a bitmap handle, and answers the
 * picture's dispatch interface and type. A holder with no picture answers null and
 * PICTYPE_UNINITIALIZED.
 */
#include "platform/framework/PictureHolder.h"

#include "platform/gdi/Gdi.h"

namespace fk::framework {

BOOL CPictureHolder::CreateEmpty() {
    m_pPict = com::StdPicture::create_empty();
    return m_pPict ? win::TRUE : win::FALSE;
}

BOOL CPictureHolder::CreateFromBitmap(win::HBITMAP hbm, win::HPALETTE, BOOL bTransferOwnership) {
    win::BITMAP info{};
    // The handle is checked before m_pPict is touched, so a non-bitmap handle or a zero-width
    // bitmap returns FALSE and keeps whatever picture the holder already had.
    if (!hbm || win::GetObject(win::HGDIOBJ(hbm), sizeof info, &info) <= 0 || info.bmWidth <= 0) return win::FALSE;
    auto ownership = bTransferOwnership ? com::Ownership::Owned : com::Ownership::Borrowed;
    auto picture = com::StdPicture::create_bitmap(hbm, win::SIZE{info.bmWidth, info.bmHeight}, ownership,
                                                  [](win::HBITMAP owned) { win::DeleteObject(win::HGDIOBJ(owned)); });
    // m_pPict is replaced only once the new picture exists, so a failed create also leaves the old
    // picture in place.
    if (!picture) return win::FALSE;
    m_pPict = std::move(picture);
    return win::TRUE;
}

com::ComPtr<com::IDispatch> CPictureHolder::GetPictureDispatch() const {
    return m_pPict ? com::ComPtr<com::IDispatch>(m_pPict.get()) : com::ComPtr<com::IDispatch>();
}

std::int16_t CPictureHolder::GetType() const {
    return m_pPict ? m_pPict->type() : com::PICTYPE_UNINITIALIZED;
}

} // namespace fk::framework
