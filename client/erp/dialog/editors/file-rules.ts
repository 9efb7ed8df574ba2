// Which files a dialog accepts, their content type, and their bytes as the
// standard padded Base64 that the commands carry.
import { maxDocumentBytes } from '../../contract';

export const acceptedExtensions = '.pdf,.png,.jpg,.jpeg,.txt,.xml';

const typesByExtension: Readonly<Record<string, string>> = {
  pdf: 'application/pdf',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  txt: 'text/plain',
  xml: 'application/xml',
};

/** The content type of a file name's extension, or null for any other. */
export function contentTypeOf(fileName: string): string | null {
  const dot = fileName.lastIndexOf('.');
  if (dot < 0) return null;
  const extension = fileName.slice(dot + 1).toLowerCase();
  return Object.hasOwn(typesByExtension, extension) ? (typesByExtension[extension] ?? null) : null;
}

/** Whether a file of this name and size may be sent at all. */
export function isAcceptedFile(fileName: string, size: number): boolean {
  return contentTypeOf(fileName) !== null && size > 0 && size <= maxDocumentBytes;
}

/** The bytes in standard Base64 with padding, in slices that the string builder can take. */
export function toBase64(bytes: Uint8Array): string {
  const slice = 0x8000;
  const parts: string[] = [];
  for (let start = 0; start < bytes.length; start += slice) {
    parts.push(String.fromCharCode(...bytes.subarray(start, start + slice)));
  }
  return btoa(parts.join(''));
}
