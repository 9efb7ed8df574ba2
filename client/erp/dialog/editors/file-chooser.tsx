// Choosing a file to send: only the accepted types, not empty and at most
// 8 MB; the content is read into Base64 here, so the dialog's values hold
// exactly what the command carries. A refused file clears the value.
import { useRef, useState } from 'react';
import { dialogTexts } from '../dialog-texts';
import type { FileValue } from './edit-values';
import { acceptedExtensions, contentTypeOf, isAcceptedFile, toBase64 } from './file-rules';
import type { InputProps } from './simple-editors';
import { joinIds } from './simple-editors';

export function FileChooser({
  id,
  describedBy,
  invalid,
  value,
  onChange,
}: InputProps & { readonly value: FileValue | null; onChange(value: FileValue | null): void }) {
  const [message, setMessage] = useState<string | null>(null);
  const reading = useRef(0);
  const messageId = `${id}-message`;

  const choose = (file: File | undefined) => {
    reading.current += 1;
    const mine = reading.current;
    setMessage(null);
    if (file === undefined) {
      onChange(null);
      return;
    }
    const contentType = contentTypeOf(file.name);
    if (contentType === null || !isAcceptedFile(file.name, file.size)) {
      onChange(null);
      setMessage(dialogTexts.fileRefused);
      return;
    }
    file.arrayBuffer().then(
      (buffer) => {
        if (reading.current !== mine) return;
        onChange({
          fileName: file.name.slice(0, 200),
          contentType,
          contentBase64: toBase64(new Uint8Array(buffer)),
        });
      },
      () => {
        if (reading.current === mine) setMessage(dialogTexts.fileUnreadable);
      },
    );
  };

  return (
    <div className="erp-file">
      <input
        id={id}
        type="file"
        accept={acceptedExtensions}
        aria-invalid={invalid || undefined}
        aria-describedby={joinIds(describedBy, message === null ? undefined : messageId)}
        onChange={(event) => choose(event.target.files?.[0])}
      />
      {value !== null && <p className="erp-file-chosen">{`Gewählt: ${value.fileName}`}</p>}
      {message !== null && (
        <p id={messageId} className="erp-warning" role="alert">
          {message}
        </p>
      )}
    </div>
  );
}
