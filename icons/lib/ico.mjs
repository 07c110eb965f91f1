// Windows .ico container whose images are stored as PNG (accepted since Windows Vista).
// Layout: ICONDIR (6 bytes), one ICONDIRENTRY (16 bytes) per image, then the image data.

const DIR_SIZE = 6;
const ENTRY_SIZE = 16;
const TYPE_ICON = 1;

// images: [{ size, png }], in the order they should appear in the directory.
export function encodeIco(images) {
  const directory = Buffer.alloc(DIR_SIZE + ENTRY_SIZE * images.length);
  directory.writeUInt16LE(0, 0);
  directory.writeUInt16LE(TYPE_ICON, 2);
  directory.writeUInt16LE(images.length, 4);

  let offset = directory.length;
  images.forEach(({ size, png }, index) => {
    if (size < 1 || size > 256) throw new Error(`cannot store a ${size}-pixel image in an ICO`);
    const at = DIR_SIZE + ENTRY_SIZE * index;
    // 256 does not fit a byte; the format writes it as 0.
    directory[at] = size % 256;
    directory[at + 1] = size % 256;
    directory[at + 2] = 0; // no palette
    directory[at + 3] = 0;
    directory.writeUInt16LE(1, at + 4); // planes
    directory.writeUInt16LE(32, at + 6); // bits per pixel
    directory.writeUInt32LE(png.length, at + 8);
    directory.writeUInt32LE(offset, at + 12);
    offset += png.length;
  });
  return Buffer.concat([directory, ...images.map((image) => image.png)]);
}
