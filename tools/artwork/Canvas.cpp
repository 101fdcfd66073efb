/*
 * Ties a cairo surface and its drawing context to one object's lifetime, and turns the errors
 * cairo merely records into exceptions.
 */
#include "tools/artwork/Canvas.h"

#include <stdexcept>
#include <string>

namespace artwork {

Canvas::Canvas(int width, int height, double scale)
    : mWidth(width),
      mHeight(height),
      mScale(scale),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      mContext(cairo_create(mSurface)) {
  cairo_set_antialias(mContext, CAIRO_ANTIALIAS_BEST);
  cairo_scale(mContext, scale, scale);
  Check();
}

Canvas::~Canvas() {
  cairo_destroy(mContext);
  cairo_surface_destroy(mSurface);
}

void Canvas::Check() const {
  // The surface is asked first because a context created on a failed surface just carries that
  // failure on.
  cairo_status_t status = cairo_surface_status(mSurface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(mContext);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
  }
}

}  // namespace artwork
